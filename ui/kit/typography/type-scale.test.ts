import { describe, expect, it } from 'vitest';
import { TEXT_SIZES, textMetrics, textSizeAtPosition, type TextStyleName } from './type-scale';

// Font size / line height per style at xSmall .. xxxLarge, as the product shows them.
const TABLE: Record<TextStyleName, string> = {
  largeTitle: '24/29 26/31 27/32 28/34 30/36 34/41 38/46',
  title1: '19/23 20/24 21/25 22/26 24/29 27/32 30/36',
  title2: '15/19 17/21 17/21 18/23 19/24 22/28 24/30',
  title3: '14/18 15/19 15/19 16/20 17/21 19/24 22/28',
  headline: '13/17 14/18 14/18 15/20 16/21 18/23 20/26',
  body: '13/18 14/19 14/19 15/20 16/22 18/24 20/27',
  callout: '12/16 13/18 14/19 14/19 15/20 17/23 19/26',
  subheadline: '11/15 12/16 13/18 13/18 14/19 16/22 18/24',
  footnote: '10/14 11/15 12/16 12/16 13/18 15/20 16/22',
  caption1: '9/12 10/14 11/15 11/15 12/16 13/18 15/20',
  caption2: '9/12 10/14 11/15 11/15 12/16 13/18 15/20',
};

describe('type scale', () => {
  it.each(Object.entries(TABLE))('should give %s the sizes of every step', (style, row) => {
    const computed = TEXT_SIZES.map((size) => {
      const { fontSize, lineHeight } = textMetrics(style as TextStyleName, size);
      return `${fontSize}/${lineHeight}`;
    }).join(' ');
    expect(computed).toBe(row);
  });

  it('should keep letter spacing independent of the text size', () => {
    expect(textMetrics('largeTitle', 'xSmall').letterSpacing).toBe(-0.4);
    expect(textMetrics('largeTitle', 'xxxLarge').letterSpacing).toBe(-0.4);
    expect(textMetrics('body', 'Large').letterSpacing).toBe(-0.05);
    expect(textMetrics('callout', 'Large').letterSpacing).toBe(0);
  });

  it('should map slider positions to steps, clamping out-of-range positions', () => {
    expect(textSizeAtPosition(0)).toBe('xSmall');
    expect(textSizeAtPosition(3)).toBe('Large');
    expect(textSizeAtPosition(5.6)).toBe('xxxLarge');
    expect(textSizeAtPosition(-2)).toBe('xSmall');
    expect(textSizeAtPosition(42)).toBe('xxxLarge');
  });
});
