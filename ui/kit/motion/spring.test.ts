import { describe, expect, it } from 'vitest';
import { simulateSpring, springCurve, springTransition } from './spring';

describe('springs', () => {
  it('should bring an overdamped control spring to rest without overshoot', () => {
    const positions = simulateSpring({ damping: 100, stiffness: 1000 });
    expect(Math.max(...positions)).toBeLessThanOrEqual(1);
    expect(positions.at(-1)).toBe(1);
    // Slowest pole of s² + 100 s + 1000: about 11.3 per second, so well under a second.
    expect(positions.length).toBeGreaterThan(300);
    expect(positions.length).toBeLessThan(700);
  });

  it('should overshoot slightly for the underdamped sidebar spring', () => {
    const positions = simulateSpring({ damping: 28, stiffness: 320, mass: 0.85 });
    const peak = Math.max(...positions);
    expect(peak).toBeGreaterThan(1);
    expect(peak).toBeLessThan(1.02);
  });

  it('should write the course as a linear() easing from 0 to 1', () => {
    const curve = springCurve({ damping: 100, stiffness: 1000 });
    expect(curve.easing.startsWith('linear(0, ')).toBe(true);
    expect(curve.easing.endsWith(', 1)')).toBe(true);
    expect(springTransition(false, ['transform'], { damping: 100, stiffness: 1000 })).toBe(
      `transform ${curve.durationMs}ms ${curve.easing}`,
    );
    expect(springTransition(true, ['transform'], { damping: 100, stiffness: 1000 })).toBe('none');
  });
});
