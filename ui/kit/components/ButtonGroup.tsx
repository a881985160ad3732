import { Fragment, type HTMLAttributes } from 'react';
import { elevationShadow } from '../theme/elevation';
import { useKitTheme } from '../theme/ThemeProvider';
import { Button, type ButtonProps, type ButtonSize } from './Button';
import { GlassSurface } from './Glass';
import { CONTROL_HEIGHTS } from './SegmentedControl';

export interface ButtonGroupProps extends HTMLAttributes<HTMLDivElement> {
  items: readonly (ButtonProps & { key?: string })[];
  /** Group height: "s" 24, "m" 36, "l" 44 px. */
  size?: 's' | 'm' | 'l';
  /** Glass (default) or filled with the quinary vibrant label colour. */
  glass?: boolean;
  shadow?: boolean;
  separators?: boolean;
  buttonSize?: ButtonSize;
}

/** A pill holding buttons side by side. */
export function ButtonGroup({
  items,
  size = 'm',
  glass = true,
  shadow = false,
  separators = false,
  buttonSize = 'm',
  style,
  ...props
}: ButtonGroupProps) {
  const { mode, tokens } = useKitTheme();
  const height = CONTROL_HEIGHTS[size];
  return (
    <div
      role="group"
      data-slot="button-group"
      style={{
        position: 'relative',
        display: 'inline-flex',
        alignItems: 'center',
        boxSizing: 'border-box',
        height,
        padding: 4,
        gap: separators ? 4 : 2,
        borderRadius: height / 2,
        background: glass ? undefined : tokens.labelsVibrant.quinary,
        boxShadow: shadow ? elevationShadow(mode, 'level2') : undefined,
        ...style,
      }}
      {...props}
    >
      {glass && (
        <GlassSurface
          aria-hidden
          cornerRadius={height / 2}
          style={{ position: 'absolute', inset: 0 }}
        />
      )}
      {items.map(({ key, ...item }, index) => (
        <Fragment key={key ?? index}>
          {separators && index > 0 && (
            <span
              aria-hidden
              data-slot="button-group-separator"
              style={{
                position: 'relative',
                width: 1,
                height: height / 2,
                background: tokens.labelsVibrant.quaternary,
              }}
            />
          )}
          <Button
            variant="ghost-neutral"
            size={buttonSize}
            rounded
            {...item}
            style={{ position: 'relative', ...item.style }}
          />
        </Fragment>
      ))}
    </div>
  );
}
