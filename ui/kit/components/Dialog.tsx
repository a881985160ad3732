/**
 * A modal dialog on the kit's surfaces. Focus trapping, Escape, a press outside, scroll locking,
 * hiding the rest of the page from screen readers and giving the focus back to where it was come
 * from the Radix dialog primitive; this file only draws it with the kit's tokens.
 */
import * as RadixDialog from '@radix-ui/react-dialog';
import { useRef, type CSSProperties, type ReactNode } from 'react';
import { useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes } from '../motion/presence';
import { elevationShadow } from '../theme/elevation';
import { classNames } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import type { TextStyleName } from '../typography/type-scale';
import { useTextStyle } from './Text';

export interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Names the dialog for screen readers; drawn as its heading unless `hideTitle`. */
  title: ReactNode;
  hideTitle?: boolean;
  /** The type style of the heading ("headline" by default). */
  titleTextStyle?: TextStyleName;
  /** Read by screen readers with the title; drawn under it. */
  description?: ReactNode;
  children?: ReactNode;
  /** "alertdialog" for a confirmation that interrupts the user. */
  role?: 'dialog' | 'alertdialog';
  /** Whether a press outside the card closes it (Escape always does). */
  dismissOnOutsidePress?: boolean;
  /** Width of the card; never wider than the window. */
  width?: number | string;
  className?: string;
  /** Drawn over the card's own style (its size, surface, padding). */
  style?: CSSProperties;
  /** Drawn over the backdrop's own style (a dialog floating on glass keeps the page undimmed). */
  overlayStyle?: CSSProperties;
  /** Marks the card for styling and tests. */
  slot?: string;
  testId?: string;
}

const FADE_MS = 200;

const VISUALLY_HIDDEN: CSSProperties = {
  position: 'absolute',
  width: 1,
  height: 1,
  padding: 0,
  margin: -1,
  overflow: 'hidden',
  clip: 'rect(0, 0, 0, 0)',
  whiteSpace: 'nowrap',
  border: 0,
};

export function Dialog({
  open,
  onOpenChange,
  title,
  hideTitle = false,
  titleTextStyle = 'headline',
  description,
  children,
  role = 'dialog',
  dismissOnOutsidePress = true,
  width = 420,
  className,
  style,
  overlayStyle,
  slot = 'dialog',
  testId,
}: DialogProps) {
  const { mode, tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const titleStyle = useTextStyle(titleTextStyle, true);
  const descriptionStyle = useTextStyle('footnote');
  // The primitive gives the focus back only to its own trigger; an owner-controlled dialog opened
  // from any control gives it back to whatever had it when the dialog opened.
  const returnFocus = useRef<HTMLElement | null>(null);
  useMotionKeyframes();

  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay
          data-slot={`${slot}-overlay`}
          style={{
            position: 'fixed',
            inset: 0,
            zIndex: 1100,
            background: tokens.overlay,
            animation: keyframeAnimation(reduced, 'fade-in', FADE_MS),
            ...overlayStyle,
          }}
        />
        <RadixDialog.Content
          role={role}
          data-slot={slot}
          data-testid={testId}
          className={classNames('zentrova-dialog', className)}
          // Without a description the content is named by its title alone.
          {...(description === undefined ? { 'aria-describedby': undefined } : {})}
          onOpenAutoFocus={() => {
            const active = document.activeElement;
            returnFocus.current = active instanceof HTMLElement ? active : null;
          }}
          onCloseAutoFocus={(event) => {
            const target = returnFocus.current;
            returnFocus.current = null;
            if (target?.isConnected) {
              event.preventDefault();
              target.focus();
            }
          }}
          onPointerDownOutside={(event) => {
            if (!dismissOnOutsidePress) event.preventDefault();
          }}
          style={{
            position: 'fixed',
            zIndex: 1101,
            left: '50%',
            top: '50%',
            transform: 'translate(-50%, -50%)',
            width: typeof width === 'number' ? `min(${width}px, calc(100vw - 48px))` : width,
            maxHeight: 'calc(100vh - 48px)',
            overflow: 'auto',
            boxSizing: 'border-box',
            padding: 24,
            display: 'flex',
            flexDirection: 'column',
            gap: 8,
            borderRadius: 24,
            background: tokens.backgrounds.level3,
            color: tokens.labels.primary,
            boxShadow: elevationShadow(mode, 'level4'),
            outline: 'none',
            animation: keyframeAnimation(reduced, 'fade-in', FADE_MS),
            ...style,
          }}
        >
          <RadixDialog.Title style={hideTitle ? VISUALLY_HIDDEN : { ...titleStyle, margin: 0 }}>
            {title}
          </RadixDialog.Title>
          {description !== undefined && (
            <RadixDialog.Description
              style={{ ...descriptionStyle, margin: 0, color: tokens.labels.secondary }}
            >
              {description}
            </RadixDialog.Description>
          )}
          {children}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

/** Wraps a control (usually a kit Button) that closes the dialog when pressed. */
export const DialogClose = RadixDialog.Close;
