/**
 * The type scale: seven text-size steps scale the base size of every text style; font size and
 * line height are rounded to whole px, halves upwards.
 */
export const TEXT_SIZES = [
  'xSmall',
  'Small',
  'Medium',
  'Large',
  'xLarge',
  'xxLarge',
  'xxxLarge',
] as const;

export type TextSize = (typeof TEXT_SIZES)[number];

export const DEFAULT_TEXT_SIZE: TextSize = 'Large';

export const TEXT_SIZE_FACTORS: Record<TextSize, number> = {
  xSmall: 12 / 14,
  Small: 13 / 14,
  Medium: 13.5 / 14,
  Large: 1,
  xLarge: 15 / 14,
  xxLarge: 17 / 14,
  xxxLarge: 19 / 14,
};

export type TextStyleName =
  | 'largeTitle'
  | 'title1'
  | 'title2'
  | 'title3'
  | 'headline'
  | 'body'
  | 'callout'
  | 'subheadline'
  | 'footnote'
  | 'caption1'
  | 'caption2';

interface TextStyleBase {
  /** Font size in px at "Large". */
  size: number;
  lineHeightFactor: number;
  letterSpacing: number;
}

export const TEXT_STYLES: Record<TextStyleName, TextStyleBase> = {
  largeTitle: { size: 28, lineHeightFactor: 1.2, letterSpacing: -0.4 },
  title1: { size: 22, lineHeightFactor: 1.2, letterSpacing: -0.3 },
  title2: { size: 18, lineHeightFactor: 1.25, letterSpacing: -0.25 },
  title3: { size: 16, lineHeightFactor: 1.25, letterSpacing: -0.2 },
  headline: { size: 15, lineHeightFactor: 1.3, letterSpacing: -0.1 },
  body: { size: 15, lineHeightFactor: 1.35, letterSpacing: -0.05 },
  callout: { size: 14, lineHeightFactor: 1.35, letterSpacing: 0 },
  subheadline: { size: 13, lineHeightFactor: 1.35, letterSpacing: 0 },
  footnote: { size: 12, lineHeightFactor: 1.35, letterSpacing: 0 },
  caption1: { size: 11, lineHeightFactor: 1.35, letterSpacing: 0 },
  caption2: { size: 11, lineHeightFactor: 1.35, letterSpacing: 0 },
};

export interface TextMetrics {
  fontSize: number;
  lineHeight: number;
  letterSpacing: number;
}

/**
 * Rounds to the nearest whole number, halves upwards. The value is first cleaned to 9 decimals so
 * that a product meant to be an exact half (15 × 1.3) still rounds up should binary floating
 * point land it a hair below.
 */
export function roundHalfUp(value: number): number {
  return Math.floor(Number(value.toFixed(9)) + 0.5);
}

export function textMetrics(style: TextStyleName, textSize: TextSize): TextMetrics {
  const base = TEXT_STYLES[style];
  const fontSize = roundHalfUp(base.size * TEXT_SIZE_FACTORS[textSize]);
  return {
    fontSize,
    lineHeight: roundHalfUp(fontSize * base.lineHeightFactor),
    letterSpacing: base.letterSpacing,
  };
}

/** The slider position of a text size (0 to 6). */
export function textSizePosition(textSize: TextSize): number {
  return TEXT_SIZES.indexOf(textSize);
}

/** The text size at a slider position, clamped and rounded to a whole step. */
export function textSizeAtPosition(position: number): TextSize {
  const index = Math.min(TEXT_SIZES.length - 1, Math.max(0, Math.round(position)));
  return TEXT_SIZES[index] ?? DEFAULT_TEXT_SIZE;
}

export function isTextSize(value: unknown): value is TextSize {
  return typeof value === 'string' && (TEXT_SIZES as readonly string[]).includes(value);
}

export const FONT_FAMILY =
  "'Inter Variable', -apple-system, BlinkMacSystemFont, 'SF Pro Text', 'SF Pro Display', 'Segoe UI', 'Helvetica Neue', sans-serif";
