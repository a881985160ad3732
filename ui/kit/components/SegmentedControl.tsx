import { FONT_FAMILY } from '../typography/type-scale';
import type { HTMLAttributes } from 'react';
import { controlSpring, cssTransition, useReducedMotion } from '../motion/motion';
import { springTransition } from '../motion/spring';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { GlassSurface } from './Glass';
import { useControllable } from './use-controllable';

export type SegmentedSize = 's' | 'm' | 'l';

export const CONTROL_HEIGHTS: Record<SegmentedSize, number> = { s: 24, m: 36, l: 44 };
const TITLE_SIZES: Record<SegmentedSize, number> = { s: 11, m: 13, l: 15 };
const PADDING = 4;

export interface SegmentedControlProps extends Omit<
  HTMLAttributes<HTMLDivElement>,
  'onSelect' | 'defaultValue'
> {
  segments: readonly string[];
  selectedIndex?: number;
  defaultSelectedIndex?: number;
  onSelect?: (index: number) => void;
  size?: SegmentedSize;
  variant?: 'default' | 'primary';
  glass?: boolean;
  shadow?: boolean;
  disabled?: boolean;
}

/**
 * A pill of segments with a thumb that springs under the selected one. The segments are columns of
 * one width, that of the longest title, so no title is cut while the pill has room; squeezed, every
 * title shortens with an ellipsis.
 */
export function SegmentedControl({
  segments,
  selectedIndex,
  defaultSelectedIndex = 0,
  onSelect,
  size = 'm',
  variant = 'default',
  glass = false,
  shadow = false,
  disabled = false,
  style,
  ...props
}: SegmentedControlProps) {
  const { tokens } = useKitTheme();
  const focusRing = useFocusRing();
  const reduced = useReducedMotion();
  const [selected, setSelected] = useControllable(selectedIndex, defaultSelectedIndex, onSelect);
  const height = CONTROL_HEIGHTS[size];
  const count = Math.max(1, segments.length);
  const primary = variant === 'primary';
  return (
    <div
      role="radiogroup"
      data-slot="segmented-control"
      data-variant={variant}
      data-size={size}
      aria-disabled={disabled || undefined}
      style={{
        position: 'relative',
        // Equal columns, each as wide as the longest title when the control sizes itself, shared
        // out (titles cut with an ellipsis) when its width is given.
        display: 'grid',
        gridTemplateColumns: `repeat(${count}, minmax(0, 1fr))`,
        boxSizing: 'border-box',
        height,
        padding: PADDING,
        borderRadius: height / 2,
        background: glass ? undefined : tokens.fillsOpaque.tertiary,
        boxShadow: shadow ? tokens.boxShadow.segmentedTrack : undefined,
        opacity: disabled ? 0.5 : 1,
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
      <div
        style={{
          position: 'absolute',
          top: PADDING,
          bottom: PADDING,
          left: PADDING,
          right: PADDING,
        }}
      >
        <div
          data-slot="segmented-thumb"
          style={{
            transform: `translateX(${selected * 100}%)`,
            transition: springTransition(reduced, ['transform'], controlSpring),
            width: `${100 / count}%`,
            height: '100%',
            borderRadius: (height - 2 * PADDING) / 2,
            background: primary ? tokens.controls.tint : tokens.labelsVibrant.quinary,
            boxShadow: tokens.boxShadow.segmentedThumb,
          }}
        />
      </div>
      {segments.map((title, index) => {
        const isSelected = index === selected;
        // One stop in the Tab order, on the selected segment (the first while none is); the arrow
        // keys, Home and End move the selection and the focus along, as in any radio group.
        const tabStop = isSelected || (index === 0 && !(selected >= 0 && selected < count));
        return (
          <button
            key={`${index}-${title}`}
            type="button"
            role="radio"
            className={focusRing.className}
            aria-checked={isSelected}
            data-state={isSelected ? 'on' : 'off'}
            disabled={disabled}
            tabIndex={tabStop ? 0 : -1}
            onClick={() => !isSelected && setSelected(index)}
            onKeyDown={(event) => {
              const next = arrowTarget(event.key, index, segments.length);
              if (next === undefined) return;
              event.preventDefault();
              const buttons =
                event.currentTarget.parentElement?.querySelectorAll<HTMLElement>(
                  'button[role="radio"]',
                );
              buttons?.[next]?.focus();
              if (next !== selected) setSelected(next);
            }}
            style={{
              ...focusRing.style,
              position: 'relative',
              minWidth: 0,
              padding: '0 10px',
              border: 'none',
              background: 'transparent',
              fontFamily: FONT_FAMILY,
              fontSize: TITLE_SIZES[size],
              fontWeight: 500,
              whiteSpace: 'nowrap',
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              color: primary && isSelected ? tokens.labels.white : tokens.labels.primary,
              cursor: disabled ? 'default' : 'pointer',
              transition: cssTransition(reduced, ['color'], 180),
            }}
          >
            {title}
          </button>
        );
      })}
    </div>
  );
}

/** The segment an arrow key, Home or End moves to from `index`, wrapping at the ends. */
function arrowTarget(key: string, index: number, count: number): number | undefined {
  switch (key) {
    case 'ArrowRight':
    case 'ArrowDown':
      return (index + 1) % count;
    case 'ArrowLeft':
    case 'ArrowUp':
      return (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return undefined;
  }
}
