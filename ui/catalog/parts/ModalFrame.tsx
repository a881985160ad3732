import { useEffect, useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { elevationShadow, useTheme } from '../../kit';

export interface ModalFrameProps {
  open: boolean;
  onClose: () => void;
  /** The dialog's accessible name. */
  label: string;
  children: ReactNode;
  testId?: string;
}

const FOCUSABLE =
  'button:not([disabled]), input:not([disabled]), [href], [tabindex]:not([tabindex="-1"])';

/**
 * A modal panel centred over the window with 24 px around it: at most 450 × 500 px, 16 px corners,
 * raised. Escape, a press on the backdrop or the system back action closes it; the focus moves in
 * when it opens, stays inside while it is open, and goes back where it was when it closes.
 */
export function ModalFrame({ open, onClose, label, children, testId }: ModalFrameProps) {
  const { mode, tokens } = useTheme();
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();

  useEffect(() => {
    if (!open) return;
    const before = document.activeElement as HTMLElement | null;
    panel.current?.focus();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        // An open menu inside the panel (the secret picker) takes its Escape first.
        if (document.querySelector('[data-slot="menu"][data-state="open"]')) return;
        event.stopPropagation();
        onClose();
        return;
      }
      if (event.key !== 'Tab' || !panel.current) return;
      const items = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
      const first = items[0];
      const last = items[items.length - 1];
      if (!first || !last) return;
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    };
    const onBack = (event: MouseEvent) => {
      // The mouse's back button is the system back action inside the desktop window.
      if (event.button === 3) onClose();
    };
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('mouseup', onBack);
    return () => {
      document.removeEventListener('keydown', onKeyDown, true);
      document.removeEventListener('mouseup', onBack);
      before?.focus?.();
    };
  }, [open, onClose]);

  if (!open || typeof document === 'undefined') return null;
  return createPortal(
    <div
      data-slot="modal-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 1050,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        boxSizing: 'border-box',
        background: tokens.overlay,
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        data-testid={testId}
        style={{
          display: 'flex',
          flexDirection: 'column',
          width: '100%',
          maxWidth: 450,
          maxHeight: 'min(500px, 100%)',
          borderRadius: 16,
          background: tokens.backgrounds.level1,
          boxShadow: elevationShadow(mode, 'level3'),
          overflow: 'hidden',
          outline: 'none',
        }}
      >
        <span id={titleId} hidden>
          {label}
        </span>
        {children}
      </div>
    </div>,
    document.body,
  );
}
