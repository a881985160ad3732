import { darken, formatColor, parseColor, withAlpha } from '../theme/color';
import type { ColorTokens } from '../theme/tokens';

export type ButtonVariant =
  'neutral' | 'primary' | 'secondary' | 'destructive' | 'ghost-neutral' | 'ghost' | 'borderless';

export type ButtonState = 'idle' | 'hover' | 'pressed' | 'disabled';

export interface ButtonColors {
  background: string;
  foreground: string;
}

const HOVER = 0.9;
const PRESS = 0.8;

function baseColors(variant: ButtonVariant, tokens: ColorTokens): ButtonColors {
  switch (variant) {
    case 'neutral':
      return { background: tokens.fillsOpaque.tertiary, foreground: tokens.labels.primary };
    case 'primary':
      return { background: tokens.controls.tint, foreground: tokens.labels.white };
    case 'secondary':
      return { background: tokens.controls.tintLight, foreground: tokens.accents.brand };
    case 'destructive':
      return { background: tokens.controls.destructiveRed, foreground: tokens.accents.red };
    case 'ghost-neutral':
      return { background: tokens.transparent, foreground: tokens.labels.primary };
    case 'ghost':
    case 'borderless':
      return { background: tokens.transparent, foreground: tokens.accents.brand };
    default:
      variant satisfies never;
      throw new Error(`Unknown button variant "${String(variant)}"`);
  }
}

function isTransparent(color: string): boolean {
  return parseColor(color).a === 0;
}

/**
 * The background and title colour of a button variant in a state. Hover darkens the background
 * by 10 % and press by 20 % (each channel scaled and rounded); a disabled button keeps its base
 * colours at alpha 0.5. Transparent backgrounds stay transparent in every state: setting the alpha
 * of a fully transparent black to 0.5 would paint a dark box behind a disabled ghost button.
 */
export function buttonColors(
  variant: ButtonVariant,
  state: ButtonState,
  tokens: ColorTokens,
): ButtonColors {
  const base = baseColors(variant, tokens);
  const ghost = variant === 'ghost' || variant === 'ghost-neutral';
  switch (state) {
    case 'idle':
      return base;
    case 'disabled':
      return {
        background: isTransparent(base.background)
          ? base.background
          : withAlpha(base.background, 0.5),
        foreground: withAlpha(base.foreground, 0.5),
      };
    case 'hover':
      if (ghost) {
        return base;
      }
      if (variant === 'borderless') {
        return { background: tokens.controls.tint, foreground: tokens.labels.white };
      }
      return {
        background: darken(base.background, HOVER),
        foreground: variant === 'neutral' ? tokens.fillsVibrant.primary : base.foreground,
      };
    case 'pressed':
      if (ghost) {
        return base;
      }
      if (variant === 'borderless') {
        return {
          background: darken(tokens.controls.tint, PRESS),
          foreground: darken(tokens.labels.white, PRESS),
        };
      }
      return {
        background: darken(base.background, PRESS),
        foreground: darken(
          variant === 'neutral' ? tokens.fillsVibrant.primary : base.foreground,
          PRESS,
        ),
      };
    default:
      state satisfies never;
      throw new Error(`Unknown button state "${String(state)}"`);
  }
}

/** Normalises any token to the form the arithmetic produces, for comparisons in tests. */
export function normalizeColor(value: string): string {
  return formatColor(parseColor(value));
}
