import type { ThemeMode } from './tokens';

/** One shadow: always black, with an offset, an opacity and a blur radius in px. */
export interface Elevation {
  offset: { x: number; y: number };
  opacity: number;
  radius: number;
}

export type ElevationLevel =
  'level1' | 'level2' | 'level3' | 'level4' | 'segmentedTrack' | 'segmentedThumb' | 'switchThumb';

function shadow(x: number, y: number, opacity: number, radius: number): Elevation {
  return { offset: { x, y }, opacity, radius };
}

export const elevation: Record<ThemeMode, Record<ElevationLevel, Elevation>> = {
  light: {
    level1: shadow(0, 2, 0.08, 8),
    level2: shadow(0, 4, 0.14, 16),
    level3: shadow(0, 6, 0.2, 16),
    level4: shadow(0, 8, 0.22, 24),
    segmentedTrack: shadow(0, 1, 0.06, 8),
    segmentedThumb: shadow(1, 1, 0.12, 4),
    switchThumb: shadow(0, 1, 0.2, 2),
  },
  dark: {
    level1: shadow(0, 2, 0.38, 10),
    level2: shadow(0, 6, 0.44, 20),
    level3: shadow(0, 10, 0.5, 28),
    level4: shadow(0, 18, 0.6, 52),
    segmentedTrack: shadow(0, 1, 0.32, 8),
    segmentedThumb: shadow(0, 1, 0.45, 4),
    switchThumb: shadow(0, 1, 0.55, 3),
  },
};

/** The CSS `box-shadow` of an elevation level in a mode. */
export function elevationShadow(mode: ThemeMode, level: ElevationLevel): string {
  const { offset, opacity, radius } = elevation[mode][level];
  return `${offset.x}px ${offset.y}px ${radius}px rgba(0, 0, 0, ${opacity})`;
}
