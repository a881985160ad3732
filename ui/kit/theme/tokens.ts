/**
 * Colour tokens of both modes. A token is named by group and role joined by a dot
 * (`accents.brand`); components read them through `useTheme().tokens` and never spell a colour.
 */
export type ThemeMode = 'light' | 'dark';
export type ThemePreference = ThemeMode | 'system';

export interface ColorTokens {
  accents: {
    red: string;
    orange: string;
    yellow: string;
    green: string;
    mint: string;
    teal: string;
    cyan: string;
    blue: string;
    primary: string;
    indigo: string;
    purple: string;
    pink: string;
    gray: string;
    brown: string;
    brand: string;
  };
  grays: { black: string; white: string; gray: string };
  fillsOpaque: Ramp;
  fillsVibrant: Ramp;
  labels: Ramp & { seximal: string; white: string; black: string; currentColor: string };
  labelsVibrant: Ramp;
  material: { ultraThick: string; thick: string; medium: string; thin: string; ultraThin: string };
  glyphs: {
    neutralIdle: string;
    neutralDisabled: string;
    primaryIdle: string;
    primaryDisabled: string;
  };
  separator: { vibrant: string };
  controls: { tint: string; tintLight: string; destructiveRed: string };
  backgrounds: { level1: string; level2: string; level3: string };
  boxShadow: {
    level1: string;
    level2: string;
    level3: string;
    level4: string;
    glass: string;
    focusRingPrimary: string;
    tooltip: string;
    segmentedTrack: string;
    segmentedThumb: string;
    switchThumb: string;
  };
  overlay: string;
  overlayDim: string;
  shadow: string;
  transparent: string;
}

interface Ramp {
  primary: string;
  secondary: string;
  tertiary: string;
  quaternary: string;
  quinary: string;
}

export type AccentName = keyof ColorTokens['accents'];

const BRAND = 'rgba(38, 208, 124, 1)';
/**
 * The brand green darkened (same hue and saturation, lower lightness) for legible contrast: white
 * text on it, and it as text on white or on its own pale fill, reach 4.5:1. Light mode draws its
 * green text and filled controls with it; dark mode only its filled controls, as the bright green
 * already reads well on dark surfaces.
 */
const BRAND_DEEP = 'rgba(24, 129, 77, 1)';

export const lightTokens: ColorTokens = {
  accents: {
    red: 'rgba(255, 56, 60, 1)',
    orange: 'rgba(255, 141, 40, 1)',
    yellow: 'rgba(255, 204, 0, 1)',
    green: 'rgba(52, 199, 89, 1)',
    mint: 'rgba(0, 200, 179, 1)',
    teal: 'rgba(0, 195, 208, 1)',
    cyan: 'rgba(0, 192, 232, 1)',
    blue: 'rgba(0, 136, 255, 1)',
    primary: BRAND_DEEP,
    indigo: 'rgba(97, 85, 245, 1)',
    purple: 'rgba(203, 48, 224, 1)',
    pink: 'rgba(255, 45, 85, 1)',
    gray: 'rgba(142, 142, 147, 1)',
    brown: 'rgba(172, 127, 94, 1)',
    brand: BRAND_DEEP,
  },
  grays: {
    black: 'rgba(0, 0, 0, 1)',
    white: 'rgba(255, 255, 255, 1)',
    gray: 'rgba(142, 142, 147, 1)',
  },
  fillsOpaque: {
    primary: 'rgba(0, 0, 0, 0.1)',
    secondary: 'rgba(0, 0, 0, 0.08)',
    tertiary: 'rgba(0, 0, 0, 0.05)',
    quaternary: 'rgba(0, 0, 0, 0.03)',
    quinary: 'rgba(0, 0, 0, 0.02)',
  },
  fillsVibrant: {
    primary: 'rgba(217, 217, 217, 1)',
    secondary: 'rgba(230, 230, 230, 1)',
    tertiary: 'rgba(242, 242, 242, 1)',
    quaternary: 'rgba(247, 247, 247, 1)',
    quinary: 'rgba(251, 251, 251, 1)',
  },
  labels: {
    primary: 'rgba(0, 0, 0, 0.85)',
    // Darkened from 0.5 for legible contrast (4.5:1) on white and on the grey fills.
    secondary: 'rgba(0, 0, 0, 0.56)',
    tertiary: 'rgba(0, 0, 0, 0.25)',
    quaternary: 'rgba(0, 0, 0, 0.1)',
    quinary: 'rgba(0, 0, 0, 0.05)',
    seximal: 'rgba(0, 0, 0, 0.03)',
    white: 'rgba(255, 255, 255, 1)',
    black: 'rgba(0, 0, 0, 1)',
    currentColor: 'currentColor',
  },
  labelsVibrant: {
    primary: 'rgba(26, 26, 26, 1)',
    secondary: 'rgba(114, 114, 114, 1)',
    tertiary: 'rgba(191, 191, 191, 1)',
    quaternary: 'rgba(217, 217, 217, 1)',
    quinary: 'rgba(230, 230, 230, 1)',
  },
  material: {
    ultraThick: 'rgba(246, 246, 246, 0.84)',
    thick: 'rgba(246, 246, 246, 0.72)',
    medium: 'rgba(246, 246, 246, 0.6)',
    thin: 'rgba(246, 246, 246, 0.48)',
    ultraThin: 'rgba(246, 246, 246, 0.36)',
  },
  glyphs: {
    neutralIdle: 'rgba(26, 26, 26, 1)',
    neutralDisabled: 'rgba(191, 191, 191, 1)',
    primaryIdle: 'rgba(255, 255, 255, 1)',
    primaryDisabled: 'rgba(255, 255, 255, 0.5)',
  },
  separator: { vibrant: 'rgba(60, 60, 67, 0.29)' },
  controls: {
    tint: BRAND_DEEP,
    tintLight: 'rgba(38, 208, 124, 0.1)',
    destructiveRed: 'rgba(255, 205, 206, 1)',
  },
  backgrounds: {
    level1: 'rgba(255, 255, 255, 1)',
    level2: 'rgba(255, 255, 255, 1)',
    level3: 'rgba(255, 255, 255, 0.5)',
  },
  boxShadow: {
    level1: '0 2px 8px rgba(0,0,0,0.08), 0 1px 2px rgba(0,0,0,0.04)',
    level2: '0 4px 16px rgba(0,0,0,0.08), 0 2px 6px rgba(0,0,0,0.04)',
    level3: '0 4px 12px rgba(0,0,0,0.3)',
    level4: '0 10px 36px rgba(0,0,0,0.22), 0 4px 12px rgba(0,0,0,0.08)',
    glass: '0 6px 24px rgba(0,0,0,0.07)',
    focusRingPrimary: '0 0 0 3.5px rgba(38, 208, 124, 0.25), 0 0 0 1px rgba(38, 208, 124, 0.15)',
    tooltip: '0 0 12px rgba(0,0,0,0.12), 0 4px 16px rgba(0,0,0,0.08)',
    segmentedTrack: '0 1px 3px rgba(0,0,0,0.06)',
    segmentedThumb: '1px 1px 3px rgba(0,0,0,0.12)',
    switchThumb: '0 1px 4px rgba(0,0,0,0.18)',
  },
  overlay: 'rgba(0,0,0,0.5)',
  overlayDim: 'rgba(0,0,0,0.3)',
  shadow: 'rgba(0,0,0,0.1)',
  transparent: 'rgba(0,0,0,0)',
};

export const darkTokens: ColorTokens = {
  accents: {
    red: 'rgba(255, 66, 69, 1)',
    orange: 'rgba(255, 146, 48, 1)',
    yellow: 'rgba(255, 214, 0, 1)',
    green: 'rgba(48, 209, 88, 1)',
    mint: 'rgba(0, 218, 195, 1)',
    teal: 'rgba(0, 210, 224, 1)',
    cyan: 'rgba(60, 211, 254, 1)',
    blue: 'rgba(60, 179, 254, 1)',
    primary: BRAND,
    indigo: 'rgba(109, 124, 255, 1)',
    purple: 'rgba(219, 52, 242, 1)',
    pink: 'rgba(255, 55, 95, 1)',
    gray: 'rgba(152, 152, 159, 1)',
    brown: 'rgba(183, 138, 102, 1)',
    brand: BRAND,
  },
  grays: {
    black: 'rgba(0, 0, 0, 1)',
    white: 'rgba(255, 255, 255, 1)',
    gray: 'rgba(152, 152, 159, 1)',
  },
  fillsOpaque: {
    primary: 'rgba(255, 255, 255, 0.1)',
    secondary: 'rgba(255, 255, 255, 0.08)',
    tertiary: 'rgba(255, 255, 255, 0.05)',
    quaternary: 'rgba(255, 255, 255, 0.03)',
    quinary: 'rgba(255, 255, 255, 0.02)',
  },
  fillsVibrant: {
    primary: 'rgba(36, 36, 36, 1)',
    secondary: 'rgba(20, 20, 20, 1)',
    tertiary: 'rgba(13, 13, 13, 1)',
    quaternary: 'rgba(9, 9, 9, 1)',
    quinary: 'rgba(7, 7, 7, 1)',
  },
  labels: {
    primary: 'rgba(255, 255, 255, 0.85)',
    secondary: 'rgba(255, 255, 255, 0.55)',
    tertiary: 'rgba(255, 255, 255, 0.25)',
    quaternary: 'rgba(255, 255, 255, 0.1)',
    quinary: 'rgba(255, 255, 255, 0.05)',
    seximal: 'rgba(255, 255, 255, 0.03)',
    white: 'rgba(255, 255, 255, 1)',
    black: 'rgba(0, 0, 0, 1)',
    currentColor: 'currentColor',
  },
  labelsVibrant: {
    primary: 'rgba(245, 245, 245, 1)',
    secondary: 'rgba(138, 138, 138, 1)',
    tertiary: 'rgba(64, 64, 64, 1)',
    quaternary: 'rgba(38, 38, 38, 1)',
    quinary: 'rgba(17, 17, 17, 1)',
  },
  material: {
    ultraThick: 'rgba(40, 40, 40, 0.8)',
    thick: 'rgba(40, 40, 40, 0.7)',
    medium: 'rgba(40, 40, 40, 0.6)',
    thin: 'rgba(40, 40, 40, 0.5)',
    ultraThin: 'rgba(40, 40, 40, 0.4)',
  },
  glyphs: {
    neutralIdle: 'rgba(245, 245, 245, 1)',
    neutralDisabled: 'rgba(64, 64, 64, 1)',
    primaryIdle: 'rgba(255, 255, 255, 1)',
    primaryDisabled: 'rgba(255, 255, 255, 0.5)',
  },
  separator: { vibrant: 'rgba(84, 84, 88, 0.65)' },
  controls: {
    tint: BRAND_DEEP,
    tintLight: 'rgba(38, 208, 124, 0.1)',
    destructiveRed: 'rgba(255, 208, 209, 1)',
  },
  backgrounds: {
    level1: 'rgba(30, 30, 30, 1)',
    level2: 'rgba(42, 42, 42, 1)',
    level3: 'rgba(45, 45, 47, 0.7)',
  },
  boxShadow: {
    level1: '0 2px 10px rgba(0,0,0,0.38), 0 1px 2px rgba(0,0,0,0.28)',
    level2: '0 6px 20px rgba(0,0,0,0.44), 0 2px 8px rgba(0,0,0,0.28)',
    level3: '0 10px 28px rgba(0,0,0,0.5), 0 4px 10px rgba(0,0,0,0.3)',
    level4: '0 18px 52px rgba(0,0,0,0.6), 0 6px 16px rgba(0,0,0,0.4)',
    glass:
      '0 12px 40px rgba(0,0,0,0.5), 0 2px 10px rgba(0,0,0,0.28), inset 0 1px 0 rgba(255,255,255,0.05)',
    focusRingPrimary: '0 0 0 3.5px rgba(38, 208, 124, 0.4), 0 0 0 1px rgba(38, 208, 124, 0.28)',
    tooltip: '0 0 14px rgba(0,0,0,0.45), 0 4px 18px rgba(0,0,0,0.32)',
    segmentedTrack: 'inset 0 1px 0 rgba(255,255,255,0.04)',
    segmentedThumb: '0 1px 2px rgba(0,0,0,0.45), 0 0 0 0.5px rgba(255,255,255,0.06)',
    switchThumb: '0 1px 3px rgba(0,0,0,0.55)',
  },
  overlay: 'rgba(0,0,0,0.7)',
  overlayDim: 'rgba(0,0,0,0.5)',
  shadow: 'rgba(0,0,0,0.3)',
  transparent: 'rgba(0,0,0,0)',
};

export const colorTokens: Record<ThemeMode, ColorTokens> = { light: lightTokens, dark: darkTokens };

/** Looks a token up by its dotted name ("accents.brand", "overlay"); undefined when unknown. */
export function tokenByName(tokens: ColorTokens, name: string): string | undefined {
  let node: unknown = tokens;
  for (const part of name.split('.')) {
    if (typeof node !== 'object' || node === null || !(part in node)) {
      return undefined;
    }
    node = (node as Record<string, unknown>)[part];
  }
  return typeof node === 'string' ? node : undefined;
}
