import { describe, expect, it } from 'vitest';
import { darkTokens, lightTokens } from '../theme/tokens';
import { buttonColors, normalizeColor } from './button-colors';

describe('buttonColors', () => {
  it('should darken the primary background by 20 % when pressed', () => {
    expect(buttonColors('primary', 'pressed', lightTokens).background).toBe('#13673e');
    expect(buttonColors('primary', 'pressed', darkTokens).background).toBe('#13673e');
  });

  it('should darken by 10 % on hover, keeping the alpha', () => {
    expect(buttonColors('primary', 'hover', lightTokens).background).toBe('#167445');
    // White at 5 % turns to 230/230/230 at 5 %.
    expect(buttonColors('neutral', 'hover', darkTokens).background).toBe(
      'rgba(230, 230, 230, 0.05)',
    );
  });

  it('should set the alpha of a disabled neutral fill to 0.5 rather than lighten it', () => {
    expect(buttonColors('neutral', 'disabled', lightTokens)).toEqual({
      background: 'rgba(0, 0, 0, 0.5)',
      foreground: 'rgba(0, 0, 0, 0.5)',
    });
    expect(buttonColors('primary', 'disabled', lightTokens)).toEqual({
      background: 'rgba(24, 129, 77, 0.5)',
      foreground: 'rgba(255, 255, 255, 0.5)',
    });
  });

  it('should keep ghost backgrounds transparent in every state', () => {
    for (const state of ['idle', 'hover', 'pressed', 'disabled'] as const) {
      const { background } = buttonColors('ghost', state, lightTokens);
      expect(background).toBe(lightTokens.transparent);
    }
    expect(buttonColors('ghost-neutral', 'pressed', lightTokens).foreground).toBe(
      lightTokens.labels.primary,
    );
  });

  it('should follow the title rules of each variant', () => {
    expect(buttonColors('neutral', 'hover', lightTokens).foreground).toBe(
      lightTokens.fillsVibrant.primary,
    );
    expect(buttonColors('neutral', 'pressed', lightTokens).foreground).toBe('#aeaeae');
    expect(buttonColors('borderless', 'hover', lightTokens)).toEqual({
      background: lightTokens.controls.tint,
      foreground: lightTokens.labels.white,
    });
    expect(buttonColors('borderless', 'pressed', lightTokens)).toEqual({
      background: '#13673e',
      foreground: '#cccccc',
    });
    // Red 255/56/60 pressed: 204/45/48.
    expect(buttonColors('destructive', 'pressed', lightTokens).foreground).toBe('#cc2d30');
    expect(normalizeColor(buttonColors('secondary', 'hover', lightTokens).foreground)).toBe(
      '#18814d',
    );
  });
});
