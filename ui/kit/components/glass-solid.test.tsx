import { render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { backdropFiltersDrawn } from '../theme/backdrop';
import { ThemeProvider } from '../theme/ThemeProvider';
import { colorTokens } from '../theme/tokens';
import { GlassSurface } from './Glass';
import { glassLook } from './glass-style';

type Scope = { __ZENTROVA_PAINTING__?: { backdropFilters?: boolean } };
const scope = globalThis as Scope;

afterEach(() => {
  delete scope.__ZENTROVA_PAINTING__;
});

describe('glass where no backdrop filter is drawn', () => {
  it.each([
    [undefined, true],
    [{}, true],
    [{ backdropFilters: true }, true],
    [{ backdropFilters: false }, false],
  ])('should read the painting facts %j as drawn: %s', (facts, drawn) => {
    expect(backdropFiltersDrawn({ __ZENTROVA_PAINTING__: facts })).toBe(drawn);
  });

  it('should lay the tint over the solid base and ask for no blur', () => {
    const see = glassLook('regular', 'regular', 'dark');
    const solid = glassLook('regular', 'regular', 'dark', 'rgb(1, 2, 3)');
    expect(solid.backdropFilter).toBe('none');
    expect(solid.background).toBe(
      `linear-gradient(${see.background}, ${see.background}), rgb(1, 2, 3)`,
    );
    expect(solid.border).toBe(see.border);
  });

  it('should draw a glass surface solid on the page background once the host says so', () => {
    const draw = () =>
      render(
        <ThemeProvider>
          <GlassSurface data-testid="glass" />
        </ThemeProvider>,
      )
        .getAllByTestId('glass')
        .at(-1)!;
    expect(draw().style.backdropFilter).toMatch(/^blur\(/);

    scope.__ZENTROVA_PAINTING__ = { backdropFilters: false };
    const solid = draw();
    expect(solid.style.backdropFilter).toBe('none');
    expect(solid.style.background).toContain('linear-gradient');
    expect(solid.style.background.endsWith(colorTokens.light.backgrounds.level1)).toBe(true);
  });
});
