import type { ButtonHTMLAttributes } from 'react';
import { controlSpring, cssTransition, useReducedMotion } from '../motion/motion';
import { springTransition } from '../motion/spring';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { useControllable } from './use-controllable';

export type SwitchSize = 'small' | 'medium' | 'large';

const SIZES: Record<
  SwitchSize,
  { width: number; height: number; thumbWidth: number; thumbHeight: number; inset: number }
> = {
  small: { width: 36, height: 16, thumbWidth: 21, thumbHeight: 13, inset: 1 },
  medium: { width: 52, height: 30, thumbWidth: 24, thumbHeight: 24, inset: 2 },
  large: { width: 60, height: 34, thumbWidth: 28, thumbHeight: 28, inset: 2 },
};

export interface SwitchProps extends Omit<
  ButtonHTMLAttributes<HTMLButtonElement>,
  'value' | 'defaultValue' | 'onChange'
> {
  value?: boolean;
  defaultValue?: boolean;
  onValueChange?: (value: boolean) => void;
  size?: SwitchSize;
}

/** An on/off switch; a press sets the opposite value. */
export function Switch({
  value,
  defaultValue = false,
  onValueChange,
  size = 'medium',
  disabled = false,
  style,
  onClick,
  className,
  ...props
}: SwitchProps) {
  const { tokens } = useKitTheme();
  const focusRing = useFocusRing(className);
  const reduced = useReducedMotion();
  const [checked, setChecked] = useControllable(value, defaultValue, onValueChange);
  const metrics = SIZES[size];
  const offX = metrics.inset;
  const onX = metrics.width - metrics.inset - metrics.thumbWidth;
  return (
    <button
      type="button"
      role="switch"
      className={focusRing.className}
      aria-checked={checked}
      data-slot="switch"
      data-state={checked ? 'checked' : 'unchecked'}
      data-size={size}
      disabled={disabled}
      onClick={(event) => {
        onClick?.(event);
        if (!event.defaultPrevented) {
          setChecked(!checked);
        }
      }}
      style={{
        position: 'relative',
        flexShrink: 0,
        width: metrics.width,
        height: metrics.height,
        padding: 0,
        border: 'none',
        borderRadius: metrics.height / 2,
        background: checked ? tokens.controls.tint : tokens.labels.quinary,
        opacity: disabled ? 0.6 : 1,
        cursor: disabled ? 'default' : 'pointer',
        outline: 'none',
        ...focusRing.style,
        transition: cssTransition(reduced, ['background-color'], 200),
        ...style,
      }}
      {...props}
    >
      <span
        data-slot="switch-thumb"
        style={{
          position: 'absolute',
          left: 0,
          top: (metrics.height - metrics.thumbHeight) / 2,
          width: metrics.thumbWidth,
          height: metrics.thumbHeight,
          borderRadius: metrics.thumbHeight / 2,
          background: tokens.grays.white,
          boxShadow: tokens.boxShadow.switchThumb,
          transform: `translateX(${checked ? onX : offX}px)`,
          transition: springTransition(reduced, ['transform'], controlSpring),
        }}
      />
    </button>
  );
}
