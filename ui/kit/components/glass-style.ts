import { solidOver } from '../theme/backdrop';
import { surfaceColors } from '../theme/surfaces';
import type { ThemeMode } from '../theme/tokens';

export type GlassMaterial = 'ultraThin' | 'thin' | 'regular' | 'thick' | 'ultraThick';
export type GlassEffect = 'regular' | 'clear';

interface MaterialConstants {
  blur: number;
  saturation: number;
  tintAlpha: Record<ThemeMode, number>;
}

const MATERIALS: Record<GlassMaterial, MaterialConstants> = {
  ultraThin: { blur: 4, saturation: 158, tintAlpha: { light: 0.024, dark: 0.048 } },
  thin: { blur: 4.5, saturation: 162, tintAlpha: { light: 0.028, dark: 0.054 } },
  regular: { blur: 5, saturation: 166, tintAlpha: { light: 0.032, dark: 0.062 } },
  thick: { blur: 8, saturation: 178, tintAlpha: { light: 0.048, dark: 0.084 } },
  ultraThick: { blur: 12, saturation: 190, tintAlpha: { light: 0.064, dark: 0.105 } },
};

const CLEAR_BLUR = 0.72;
const CLEAR_SATURATION = 0.88;
const CLEAR_TINT = 0.62;

export interface GlassLook {
  /** The blur radius before it becomes CSS (at least 1). */
  blurRadius: number;
  /** The CSS backdrop blur in px. */
  blurPx: number;
  saturationPercent: number;
  backdropFilter: string;
  background: string;
  border: string;
}

/** Rounds to 6 decimals so that alphas read as written (0.032 × 0.62 = 0.01984). */
function tidy(value: number): number {
  return Math.round(value * 1e6) / 1e6;
}

/**
 * The look of a glass surface: a backdrop blur of max(6, round(2.15 × radius)) px with the
 * material's saturation, a faint tint, and a 1 px border. Where the engine draws no backdrop
 * filter (`solidBase` given: the page's opaque background), the tint is laid over that base
 * instead, as the blur of a plain page would show it, and nothing behind shows through.
 */
export function glassLook(
  material: GlassMaterial,
  effect: GlassEffect,
  mode: ThemeMode,
  solidBase?: string,
): GlassLook {
  const constants = MATERIALS[material];
  const clear = effect === 'clear';
  const blurRadius = Math.max(1, constants.blur * (clear ? CLEAR_BLUR : 1));
  const blurPx = Math.max(6, Math.round(2.15 * blurRadius));
  const saturationPercent = Math.round(constants.saturation * (clear ? CLEAR_SATURATION : 1));
  const tintAlpha = tidy(constants.tintAlpha[mode] * (clear ? CLEAR_TINT : 1));
  const colors = surfaceColors.glass[mode];
  return {
    blurRadius,
    blurPx,
    saturationPercent,
    backdropFilter: solidBase ? 'none' : `blur(${blurPx}px) saturate(${saturationPercent}%)`,
    background: solidBase
      ? solidOver(`rgba(${colors.tintRgb}, ${tintAlpha})`, solidBase)
      : `rgba(${colors.tintRgb}, ${tintAlpha})`,
    border: `1px solid ${colors.border}`,
  };
}
