import { describe, expect, it } from 'vitest';
import { glassLook } from './glass-style';

describe('glassLook', () => {
  it.each([
    // material, effect, blur px, saturation %
    ['regular', 'regular', 11, 166],
    ['ultraThin', 'regular', 9, 158],
    ['thin', 'regular', 10, 162],
    ['thick', 'regular', 17, 178],
    ['ultraThick', 'regular', 26, 190],
    // 4 × 0.72 = 2.88 → 6.19 → 6; 158 × 0.88 = 139.04
    ['ultraThin', 'clear', 6, 139],
    // 12 × 0.72 = 8.64 → 18.58 → 19; 190 × 0.88 = 167.2
    ['ultraThick', 'clear', 19, 167],
  ] as const)('should blur %s/%s by %i px at %i %% saturation', (material, effect, blur, sat) => {
    const look = glassLook(material, effect, 'light');
    expect(look.blurPx).toBe(blur);
    expect(look.saturationPercent).toBe(sat);
    expect(look.backdropFilter).toBe(`blur(${blur}px) saturate(${sat}%)`);
  });

  it('should tint white in light mode and blue-grey in dark mode, fainter when clear', () => {
    expect(glassLook('regular', 'regular', 'light').background).toBe('rgba(255, 255, 255, 0.032)');
    expect(glassLook('ultraThick', 'regular', 'dark').background).toBe('rgba(36, 40, 50, 0.105)');
    expect(glassLook('regular', 'clear', 'light').background).toBe('rgba(255, 255, 255, 0.01984)');
  });

  it('should draw the border of each mode', () => {
    expect(glassLook('thin', 'regular', 'light').border).toBe(
      '1px solid rgba(255, 255, 255, 0.58)',
    );
    expect(glassLook('thin', 'regular', 'dark').border).toBe('1px solid rgba(40, 40, 40, 0.34)');
  });
});
