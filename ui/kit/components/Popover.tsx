/**
 * A floating panel anchored to an element: the chat settings popover, the chat search, the kit's
 * menu. Positioning (flipping and shifting at the window's edges), Escape, a press outside, moving
 * the focus in on open and back to the trigger on close, and the dialog role come from the Radix
 * popover primitive; this file draws it on the kit's glass panel with the kit's tokens.
 */
import * as RadixPopover from '@radix-ui/react-popover';
import type { CSSProperties, KeyboardEvent, ReactElement, ReactNode } from 'react';
import { useRef } from 'react';
import { useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes } from '../motion/presence';
import { classNames } from '../theme/focus-ring';
import { GlassPanel } from './Glass';

export interface PopoverProps {
  open?: boolean;
  defaultOpen?: boolean;
  onOpenChange?: (open: boolean) => void;
  /**
   * The control that opens and closes the popover when pressed (it must pass a ref and props on to
   * its element, as kit buttons do); it is given `aria-expanded` and `aria-controls`.
   */
  trigger?: ReactElement;
  /** Instead of a trigger: what the popover is anchored to, while its owner opens and closes it. */
  anchor?: ReactNode;
  /** The panel's content. */
  children: ReactNode;
  /** Names the panel for screen readers. */
  label?: string;
  /** The panel's role: "dialog" by default, "menu" for a list of actions. */
  role?: string;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  sideOffset?: number;
  /**
   * Where the focus goes on open: the first focusable element inside (default), or a function
   * that places it itself and returns true.
   */
  onOpenFocus?: (content: HTMLElement) => boolean;
  onKeyDown?: (event: KeyboardEvent<HTMLDivElement>) => void;
  /** Keeps the rest of the page out of reach while open (focus trapped, scroll locked). */
  modal?: boolean;
  cornerRadius?: number;
  className?: string;
  style?: CSSProperties;
  /** Marks the panel for styling and tests. */
  slot?: string;
}

const ENTER_MS = 150;

export function Popover({
  open,
  defaultOpen,
  onOpenChange,
  trigger,
  anchor,
  children,
  label,
  role,
  side = 'bottom',
  align = 'start',
  sideOffset = 8,
  onOpenFocus,
  onKeyDown,
  modal = false,
  cornerRadius = 12,
  className,
  style,
  slot = 'popover',
}: PopoverProps) {
  const reduced = useReducedMotion();
  const anchorRef = useRef<HTMLSpanElement>(null);
  useMotionKeyframes();

  return (
    <RadixPopover.Root
      open={open}
      defaultOpen={defaultOpen}
      onOpenChange={onOpenChange}
      modal={modal}
    >
      {trigger !== undefined && <RadixPopover.Trigger asChild>{trigger}</RadixPopover.Trigger>}
      {anchor !== undefined && (
        <RadixPopover.Anchor asChild>
          <span ref={anchorRef} data-slot={`${slot}-anchor`} style={{ display: 'inline-flex' }}>
            {anchor}
          </span>
        </RadixPopover.Anchor>
      )}
      <RadixPopover.Portal>
        <RadixPopover.Content
          // The primitive's own "dialog" unless a role is given.
          {...(role === undefined ? {} : { role })}
          aria-label={label}
          data-slot={slot}
          className={classNames('zentrova-popover', className)}
          side={side}
          align={align}
          sideOffset={sideOffset}
          collisionPadding={8}
          onOpenAutoFocus={(event) => {
            const content = event.currentTarget as HTMLElement | null;
            if (content && onOpenFocus?.(content)) event.preventDefault();
          }}
          onPointerDownOutside={(event) => {
            // A press on the anchor belongs to its owner, which toggles the popover itself.
            if (anchorRef.current?.contains(event.target as Node)) event.preventDefault();
          }}
          onKeyDown={onKeyDown}
          style={{
            // Above the modal dialog (1100–1101), so a menu opened inside a dialog shows over it.
            zIndex: 1150,
            minWidth: 180,
            outline: 'none',
            animation: keyframeAnimation(
              reduced,
              side === 'bottom' ? 'drop-in' : 'fade-in',
              ENTER_MS,
            ),
            ...style,
          }}
        >
          <GlassPanel cornerRadius={cornerRadius}>{children}</GlassPanel>
        </RadixPopover.Content>
      </RadixPopover.Portal>
    </RadixPopover.Root>
  );
}
