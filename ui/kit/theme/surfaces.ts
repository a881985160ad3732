import type { ThemeMode } from './tokens';

/**
 * Fixed colours of the kit's own surfaces that are not roles of the colour table: the glass tint
 * and border, the scroll bar thumb and the agent avatar's backdrop. Kept here, beside the tokens,
 * so that components still never spell a colour.
 */
export const surfaceColors = {
  glass: {
    light: { tintRgb: '255, 255, 255', border: 'rgba(255, 255, 255, 0.58)' },
    dark: { tintRgb: '36, 40, 50', border: 'rgba(40, 40, 40, 0.34)' },
  },
  scrollThumb: {
    light: { idle: 'rgba(0,0,0,0.2)', hover: 'rgba(0,0,0,0.32)' },
    dark: { idle: 'rgba(255,255,255,0.28)', hover: 'rgba(255,255,255,0.4)' },
  },
  agentAvatarBackdrop: 'linear-gradient(171deg, #1d1d1d 7.67%, #121212 92.96%)',
} as const satisfies {
  glass: Record<ThemeMode, { tintRgb: string; border: string }>;
  scrollThumb: Record<ThemeMode, { idle: string; hover: string }>;
  agentAvatarBackdrop: string;
};
