import { FONT_FAMILY } from '../typography/type-scale';
import { useRef, type HTMLAttributes, type KeyboardEvent, type PointerEvent } from 'react';
import { controlSpring, cssTransition, useReducedMotion } from '../motion/motion';
import { springTransition } from '../motion/spring';
import { elevationShadow } from '../theme/elevation';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { useControllable } from './use-controllable';

const THUMB_WIDTH = 26;
const THUMB_HEIGHT = 16;
const TRACK_HEIGHT = 6;
const DOT = 2;

/**
 * The value under a pointer `offset` px from the track's left edge. The thumb's centre travels
 * between half a thumb from either end; stepped sliders snap to whole steps.
 */
export function sliderValueAt(
  offset: number,
  trackWidth: number,
  min: number,
  max: number,
  stepped: boolean,
): number {
  const travel = Math.max(1, trackWidth - THUMB_WIDTH);
  const fraction = Math.min(1, Math.max(0, (offset - THUMB_WIDTH / 2) / travel));
  const value = min + fraction * (max - min);
  return stepped ? Math.round(value) : value;
}

export interface SliderProps extends Omit<
  HTMLAttributes<HTMLDivElement>,
  'defaultValue' | 'onChange'
> {
  value?: number;
  defaultValue?: number;
  min?: number;
  max?: number;
  /** Whole steps from `min` to `max`, each marked by a dot under the track. */
  stepped?: boolean;
  /** A small "A" before the track and a large "A" after it. */
  sizeLabels?: boolean;
  onValueChange?: (value: number) => void;
  disabled?: boolean;
}

export function Slider({
  value,
  defaultValue,
  min = 0,
  max = 1,
  stepped = false,
  sizeLabels = false,
  onValueChange,
  disabled = false,
  style,
  // The name and the spoken value belong to the element with the slider role.
  'aria-label': ariaLabel,
  'aria-valuetext': ariaValueText,
  ...props
}: SliderProps) {
  const { mode, tokens } = useKitTheme();
  const focusRing = useFocusRing();
  const reduced = useReducedMotion();
  const [current, setCurrent] = useControllable(value, defaultValue ?? min, onValueChange);
  const trackRef = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const span = max - min || 1;
  const shown = stepped ? Math.round(current) : current;
  const fraction = Math.min(1, Math.max(0, (shown - min) / span));
  const moving = {
    transform: `translateX(${fraction * 100}%)`,
    transition: springTransition(reduced, ['transform'], controlSpring),
  };
  const steps = stepped ? Math.max(0, Math.round(max - min)) : 0;

  const pick = (next: number) => {
    if (next !== shown) {
      setCurrent(next);
    }
  };
  const pickAtPointer = (event: PointerEvent<HTMLDivElement>) => {
    const rect = trackRef.current?.getBoundingClientRect();
    if (rect) {
      pick(sliderValueAt(event.clientX - rect.left, rect.width, min, max, stepped));
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = stepped ? 1 : span / 10;
    const moves: Record<string, number> = {
      ArrowRight: shown + step,
      ArrowUp: shown + step,
      ArrowLeft: shown - step,
      ArrowDown: shown - step,
      Home: min,
      End: max,
    };
    const next = moves[event.key];
    if (next !== undefined) {
      event.preventDefault();
      pick(Math.min(max, Math.max(min, next)));
    }
  };

  const label = (fontSize: number) => (
    <span
      aria-hidden
      style={{
        fontFamily: FONT_FAMILY,
        fontSize,
        lineHeight: 1,
        color: tokens.labels.secondary,
        flexShrink: 0,
      }}
    >
      A
    </span>
  );

  return (
    <div
      data-slot="slider"
      data-disabled={disabled ? '' : undefined}
      style={{ display: 'flex', alignItems: 'center', gap: 12, opacity: 1, ...style }}
      {...props}
    >
      {sizeLabels && label(12)}
      <div
        ref={trackRef}
        role="slider"
        className={focusRing.className}
        aria-label={ariaLabel}
        aria-valuetext={ariaValueText}
        tabIndex={disabled ? -1 : 0}
        aria-valuemin={min}
        aria-valuemax={max}
        aria-valuenow={shown}
        aria-disabled={disabled || undefined}
        onKeyDown={disabled ? undefined : onKeyDown}
        onPointerDown={(event) => {
          if (disabled) {
            return;
          }
          dragging.current = true;
          event.currentTarget.setPointerCapture?.(event.pointerId);
          pickAtPointer(event);
        }}
        onPointerMove={(event) => dragging.current && pickAtPointer(event)}
        onPointerUp={() => {
          dragging.current = false;
        }}
        onPointerCancel={() => {
          dragging.current = false;
        }}
        style={{
          position: 'relative',
          flex: 1,
          height: THUMB_HEIGHT + (steps ? 14 : 0),
          cursor: disabled ? 'default' : 'pointer',
          touchAction: 'none',
          outline: 'none',
          ...focusRing.style,
        }}
      >
        <div
          style={{
            position: 'absolute',
            left: 0,
            right: 0,
            top: (THUMB_HEIGHT - TRACK_HEIGHT) / 2,
            height: TRACK_HEIGHT,
            borderRadius: TRACK_HEIGHT / 2,
            overflow: 'hidden',
            background: disabled ? tokens.labels.seximal : tokens.labels.quinary,
            transition: cssTransition(reduced, ['background-color'], 180),
          }}
        >
          {/* Moves by the thumb's travel; the fill ends at the thumb's centre. */}
          <div
            style={{
              ...moving,
              position: 'absolute',
              inset: 0,
              right: THUMB_WIDTH,
            }}
          >
            <div
              data-slot="slider-fill"
              style={{
                position: 'absolute',
                top: 0,
                bottom: 0,
                right: `calc(100% - ${THUMB_WIDTH / 2}px)`,
                width: '200vw',
                background: disabled ? tokens.controls.tintLight : tokens.controls.tint,
              }}
            />
          </div>
        </div>
        <div
          style={{
            ...moving,
            position: 'absolute',
            left: 0,
            top: 0,
            right: THUMB_WIDTH,
            height: THUMB_HEIGHT,
            pointerEvents: 'none',
          }}
        >
          <div
            data-slot="slider-thumb"
            style={{
              position: 'absolute',
              left: 0,
              top: 0,
              width: THUMB_WIDTH,
              height: THUMB_HEIGHT,
              borderRadius: 8,
              background: tokens.grays.white,
              boxShadow: elevationShadow(mode, 'level2'),
            }}
          />
        </div>
        {steps > 0 &&
          Array.from({ length: steps + 1 }, (_, index) => (
            <span
              key={index}
              data-slot="slider-dot"
              onPointerDown={(event) => {
                if (disabled) {
                  return;
                }
                event.stopPropagation();
                pick(min + index);
              }}
              style={{
                position: 'absolute',
                top: THUMB_HEIGHT + 2,
                left: `calc(${THUMB_WIDTH / 2}px + ${(index / steps) * 100}% - ${(index / steps) * THUMB_WIDTH + 6}px)`,
                width: 12,
                height: 12,
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
              }}
            >
              <span
                style={{
                  width: DOT,
                  height: DOT,
                  borderRadius: DOT / 2,
                  background: tokens.labels.tertiary,
                }}
              />
            </span>
          ))}
      </div>
      {sizeLabels && label(16)}
    </div>
  );
}
