import type { AllHTMLAttributes, CSSProperties, ElementType } from 'react';
import { useKitTheme } from '../theme/ThemeProvider';
import type { ColorTokens } from '../theme/tokens';
import { FONT_FAMILY, textMetrics, type TextStyleName } from '../typography/type-scale';
import { useTextScope } from '../typography/TypographySettingsProvider';

/** "label", "secondary" and "tertiary" pick label colours; anything else inherits the colour. */
export type TextColor = 'label' | 'secondary' | 'tertiary' | 'inherit';

export interface TextProps extends Omit<AllHTMLAttributes<HTMLElement>, 'color' | 'as' | 'size'> {
  textStyle?: TextStyleName;
  color?: TextColor | (string & {});
  /** Overrides the bold setting: true draws at 700, false at 400. */
  bold?: boolean;
  /** Clamps the text to this many lines with an ellipsis. */
  lineLimit?: number;
  selectable?: boolean;
  as?: ElementType;
}

export function textColor(tokens: ColorTokens, color: string | undefined): string {
  switch (color ?? 'label') {
    case 'label':
      return tokens.labels.primary;
    case 'secondary':
      return tokens.labels.secondary;
    case 'tertiary':
      return tokens.labels.tertiary;
    default:
      return 'inherit';
  }
}

/** The font properties of a text style at the current text size and bold setting. */
export function useTextStyle(textStyle: TextStyleName, bold?: boolean): CSSProperties {
  const scope = useTextScope();
  const metrics = textMetrics(textStyle, scope.textSize);
  return {
    fontFamily: FONT_FAMILY,
    fontSize: metrics.fontSize,
    lineHeight: `${metrics.lineHeight}px`,
    letterSpacing: metrics.letterSpacing,
    fontWeight: (bold ?? scope.bold) ? 700 : 400,
  };
}

export function lineClampStyle(lineLimit: number | undefined): CSSProperties {
  if (!lineLimit || lineLimit < 1) {
    return {};
  }
  if (lineLimit === 1) {
    return { display: 'block', overflow: 'hidden', whiteSpace: 'nowrap', textOverflow: 'ellipsis' };
  }
  return {
    display: '-webkit-box',
    WebkitBoxOrient: 'vertical',
    WebkitLineClamp: lineLimit,
    overflow: 'hidden',
  };
}

export function Text({
  textStyle = 'body',
  color,
  bold,
  lineLimit,
  selectable = false,
  as: Element = 'span',
  style,
  ...props
}: TextProps) {
  const { tokens } = useKitTheme();
  const font = useTextStyle(textStyle, bold);
  return (
    <Element
      data-slot="text"
      data-text-style={textStyle}
      style={{
        margin: 0,
        ...font,
        color: textColor(tokens, color),
        userSelect: selectable ? 'text' : 'none',
        WebkitUserSelect: selectable ? 'text' : 'none',
        ...lineClampStyle(lineLimit),
        ...style,
      }}
      {...props}
    />
  );
}
