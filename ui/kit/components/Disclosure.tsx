import { useId, type CSSProperties, type ReactNode } from 'react';
import { Icon } from '../icons/Icon';
import { useReducedMotion } from '../motion/motion';

export interface DisclosureProps {
  open: boolean;
  /** The header was pressed. */
  onToggle: () => void;
  /** What the header shows before its chevron. */
  header: ReactNode;
  /** What opens under the header. */
  children?: ReactNode;
  /** Nothing to open: the header is a plain label without a chevron, and no content is drawn. */
  disabled?: boolean;
  /** How long opening and closing take, and their CSS easing (at once when motion is reduced). */
  durationMs: number;
  easing: string;
  /** The tallest the content grows; opening animates towards it. */
  contentMaxHeight: number;
  /** The header's own layout and colour. */
  headerStyle?: CSSProperties;
  /** The header's class (its focus ring). */
  headerClassName?: string;
}

/**
 * A header that opens and closes the content under it: a button with `aria-expanded` that names
 * its content (`aria-controls`), a chevron turning with it, and the content growing and fading in.
 * Closed content stays in the page but is inert and hidden from screen readers. The caller holds
 * whether it is open. Returns the header and the content side by side, for the caller's layout.
 */
export function Disclosure({
  open,
  onToggle,
  header,
  children,
  disabled = false,
  durationMs,
  easing,
  contentMaxHeight,
  headerStyle,
  headerClassName,
}: DisclosureProps) {
  const reduced = useReducedMotion();
  const contentId = useId();
  const motion = (properties: string[]) =>
    reduced ? 'none' : properties.map((name) => `${name} ${durationMs}ms ${easing}`).join(', ');
  return (
    <>
      <button
        type="button"
        className={headerClassName}
        aria-expanded={disabled ? undefined : open}
        aria-controls={disabled ? undefined : contentId}
        disabled={disabled}
        onClick={onToggle}
        style={{
          background: 'none',
          border: 'none',
          cursor: disabled ? 'default' : 'pointer',
          ...headerStyle,
        }}
      >
        {header}
        {!disabled && (
          <Icon
            name="ChevronDown"
            size={13}
            aria-hidden
            style={{
              transform: open ? 'rotate(180deg)' : 'none',
              transition: motion(['transform']),
            }}
          />
        )}
      </button>
      {!disabled && (
        <div
          id={contentId}
          inert={!open}
          aria-hidden={!open}
          style={{
            maxHeight: open ? contentMaxHeight : 0,
            opacity: open ? 1 : 0,
            overflow: 'hidden',
            transition: motion(['max-height', 'opacity']),
            pointerEvents: open ? 'auto' : 'none',
          }}
        >
          {children}
        </div>
      )}
    </>
  );
}
