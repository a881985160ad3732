/**
 * Springs as CSS easing: the spring is simulated once from 0 to 1 and its course written as a
 * `linear()` easing over the time it takes to come to rest. Transitions then run in the
 * engine's compositor like any other CSS transition, and tests (where nothing animates) see the
 * end state at once.
 */
export interface SpringOptions {
  damping: number;
  stiffness: number;
  mass?: number;
}

export interface SpringCurve {
  durationMs: number;
  /** A CSS `linear()` easing with evenly spaced points. */
  easing: string;
}

const STEP_S = 1 / 1000;
const REST_DELTA = 0.005;
const REST_SPEED = 0.05;
const MAX_S = 3;
const POINTS = 48;

/** Positions of a spring released at 0 towards 1, one per millisecond, until it rests. */
export function simulateSpring({ damping, stiffness, mass = 1 }: SpringOptions): number[] {
  const positions = [0];
  let x = 0;
  let v = 0;
  for (let t = 0; t < MAX_S; t += STEP_S) {
    // Semi-implicit Euler: stable for these stiff, well-damped springs at a 1 ms step.
    const a = (-stiffness * (x - 1) - damping * v) / mass;
    v += a * STEP_S;
    x += v * STEP_S;
    positions.push(x);
    if (Math.abs(x - 1) < REST_DELTA && Math.abs(v) < REST_SPEED) {
      break;
    }
  }
  positions[positions.length - 1] = 1;
  return positions;
}

const cache = new Map<string, SpringCurve>();

export function springCurve(options: SpringOptions): SpringCurve {
  const key = `${options.damping}/${options.stiffness}/${options.mass ?? 1}`;
  const cached = cache.get(key);
  if (cached) {
    return cached;
  }
  const positions = simulateSpring(options);
  const last = positions.length - 1;
  const points: string[] = [];
  for (let i = 0; i <= POINTS; i++) {
    const value = positions[Math.round((i / POINTS) * last)] ?? 1;
    points.push(String(Math.round(value * 10000) / 10000));
  }
  const curve = { durationMs: last, easing: `linear(${points.join(', ')})` };
  cache.set(key, curve);
  return curve;
}

/** Whether the engine understands `linear()` easing; when unknown (tests), assume it does. */
function supportsLinearEasing(): boolean {
  return typeof CSS === 'undefined' || typeof CSS.supports !== 'function'
    ? true
    : CSS.supports('transition-timing-function', 'linear(0, 1)');
}

/**
 * A CSS transition list moving `properties` by a spring, or `none` when motion is reduced.
 * Engines without `linear()` get the kit's default ease-out curve over the same time.
 */
export function springTransition(
  reduced: boolean,
  properties: readonly string[],
  spring: SpringOptions,
): string {
  if (reduced) {
    return 'none';
  }
  const curve = springCurve(spring);
  const easing = supportsLinearEasing() ? curve.easing : 'cubic-bezier(0.16, 1, 0.3, 1)';
  return properties.map((property) => `${property} ${curve.durationMs}ms ${easing}`).join(', ');
}
