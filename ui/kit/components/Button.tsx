import { FONT_FAMILY } from '../typography/type-scale';
import {
  useEffect,
  useRef,
  useState,
  type ButtonHTMLAttributes,
  type MouseEvent,
  type ReactNode,
} from 'react';
import { Icon, type IconName } from '../icons/Icon';
import { cssTransition, useReducedMotion } from '../motion/motion';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { buttonColors, type ButtonState, type ButtonVariant } from './button-colors';
import { SunLoader } from './SunLoader';

export type ButtonSize = 's' | 'm' | 'l';

const SIZES: Record<
  ButtonSize,
  { height: number; padding: number; fontSize: number; iconOnly: number; icon: number }
> = {
  s: { height: 20, padding: 10, fontSize: 14, iconOnly: 24, icon: 14 },
  m: { height: 24, padding: 12, fontSize: 14, iconOnly: 24, icon: 16 },
  l: { height: 28, padding: 14, fontSize: 15, iconOnly: 28, icon: 16 },
};

const LONG_PRESS_MS = 500;
const STATE_CHANGE_MS = 180;

export interface ButtonProps extends Omit<
  ButtonHTMLAttributes<HTMLButtonElement>,
  'title' | 'onClick'
> {
  title?: ReactNode;
  /** A name of the icon set, or any element. */
  icon?: IconName | ReactNode;
  variant?: ButtonVariant;
  size?: ButtonSize;
  fullWidth?: boolean;
  /** Pill corners instead of 8 px. */
  rounded?: boolean;
  loading?: boolean;
  onPress?: (event: MouseEvent<HTMLButtonElement>) => void;
  /** Runs when the pointer stays down for half a second; the press that follows is dropped. */
  onLongPress?: () => void;
}

export function Button({
  title,
  icon,
  variant = 'neutral',
  size = 'm',
  fullWidth = false,
  rounded = false,
  disabled = false,
  loading = false,
  onPress,
  onLongPress,
  style,
  onPointerEnter,
  onPointerLeave,
  onPointerDown,
  onPointerUp,
  className,
  ...props
}: ButtonProps) {
  const { tokens } = useKitTheme();
  const focusRing = useFocusRing(className);
  const reduced = useReducedMotion();
  const [hovered, setHovered] = useState(false);
  const [pressed, setPressed] = useState(false);
  const longPressTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const longPressFired = useRef(false);
  useEffect(() => () => clearTimeout(longPressTimer.current), []);

  const inactive = disabled || loading;
  const state: ButtonState = inactive
    ? 'disabled'
    : pressed
      ? 'pressed'
      : hovered
        ? 'hover'
        : 'idle';
  const colors = buttonColors(variant, state, tokens);
  const metrics = SIZES[size];
  const iconOnly = title === undefined || title === null || title === '';
  const iconSlot = loading ? (
    <SunLoader size={size} color={colors.foreground} />
  ) : typeof icon === 'string' ? (
    <Icon name={icon as IconName} size={metrics.icon} color={colors.foreground} />
  ) : (
    icon
  );
  const height = iconOnly && iconSlot ? metrics.iconOnly : metrics.height;

  return (
    <button
      className={focusRing.className}
      type="button"
      data-slot="button"
      data-variant={variant}
      data-size={size}
      data-state={state}
      disabled={inactive}
      aria-busy={loading || undefined}
      onPointerEnter={(event) => {
        setHovered(true);
        onPointerEnter?.(event);
      }}
      onPointerLeave={(event) => {
        setHovered(false);
        setPressed(false);
        clearTimeout(longPressTimer.current);
        onPointerLeave?.(event);
      }}
      onPointerDown={(event) => {
        setPressed(true);
        longPressFired.current = false;
        if (onLongPress) {
          clearTimeout(longPressTimer.current);
          longPressTimer.current = setTimeout(() => {
            longPressFired.current = true;
            onLongPress();
          }, LONG_PRESS_MS);
        }
        onPointerDown?.(event);
      }}
      onPointerUp={(event) => {
        setPressed(false);
        clearTimeout(longPressTimer.current);
        onPointerUp?.(event);
      }}
      onClick={(event) => {
        if (longPressFired.current) {
          longPressFired.current = false;
          return;
        }
        onPress?.(event);
      }}
      style={{
        display: fullWidth ? 'flex' : 'inline-flex',
        width: fullWidth ? '100%' : iconOnly && iconSlot ? metrics.iconOnly : undefined,
        height,
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        boxSizing: 'border-box',
        padding: iconOnly && iconSlot ? 0 : `0 ${metrics.padding}px`,
        border: 'none',
        borderRadius: rounded ? height / 2 : 8,
        background: colors.background,
        color: colors.foreground,
        fontFamily: FONT_FAMILY,
        fontSize: metrics.fontSize,
        fontWeight: 500,
        lineHeight: 1,
        whiteSpace: 'nowrap',
        cursor: inactive ? 'default' : 'pointer',
        outline: 'none',
        ...focusRing.style,
        transition: cssTransition(
          reduced,
          ['background-color', 'color', 'box-shadow'],
          STATE_CHANGE_MS,
        ),
        ...style,
      }}
      {...props}
    >
      {iconSlot}
      {/* A title longer than a width-limited button ends in an ellipsis instead of spilling out;
          the clip reaches 0.2 em above and below the line so that no accent or descender is cut. */}
      {!iconOnly && (
        <span
          data-slot="button-title"
          style={{
            minWidth: 0,
            overflow: 'hidden',
            textOverflow: 'ellipsis',
            padding: '0.2em 0',
            margin: '-0.2em 0',
          }}
        >
          {title}
        </span>
      )}
    </button>
  );
}
