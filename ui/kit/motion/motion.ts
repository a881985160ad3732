import { useMediaQuery } from './media-query';

export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';

/** True while the system asks for reduced motion; components then apply changes at once. */
export function useReducedMotion(): boolean {
  return useMediaQuery(REDUCED_MOTION_QUERY);
}

/** Cubic Bézier control points of the kit's easing curves. */
export const easing = {
  default: [0.16, 1, 0.3, 1],
  in: [0.4, 0, 1, 1],
  out: [0, 0, 0.2, 1],
} as const satisfies Record<string, readonly [number, number, number, number]>;

export type EasingName = keyof typeof easing;

/** The CSS form of an easing curve, for transitions. */
export function cssEasing(name: EasingName): string {
  return `cubic-bezier(${easing[name].join(', ')})`;
}

/** The spring that moves the kit's thumbs and expanding fields. */
export const controlSpring = { damping: 100, stiffness: 1000 } as const;

/** A CSS transition list of `properties` over `ms`, or none when motion is reduced. */
export function cssTransition(
  reduced: boolean,
  properties: readonly string[],
  ms: number,
  curve: EasingName = 'default',
): string {
  if (reduced) {
    return 'none';
  }
  return properties.map((property) => `${property} ${ms}ms ${cssEasing(curve)}`).join(', ');
}
