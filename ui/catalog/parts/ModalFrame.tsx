import { useEffect, type ReactNode } from 'react';
import { Dialog, elevationShadow, useTheme } from '../../kit';

export interface ModalFrameProps {
  open: boolean;
  onClose: () => void;
  /** The dialog's accessible name. */
  label: string;
  children: ReactNode;
  testId?: string;
}

/**
 * The frame of the catalog's dialogs on the kit's modal `Dialog` (focus moved in and kept inside,
 * Escape, a press outside, focus given back): at most 450 × 500 px with 24 px around it, 16 px
 * corners, raised, its content edge to edge. The mouse's back button, the system back action
 * inside the desktop window, closes it too.
 */
export function ModalFrame({ open, onClose, label, children, testId }: ModalFrameProps) {
  const { mode, tokens } = useTheme();
  useEffect(() => {
    if (!open) return;
    const onBack = (event: MouseEvent) => {
      if (event.button === 3) onClose();
    };
    document.addEventListener('mouseup', onBack);
    return () => document.removeEventListener('mouseup', onBack);
  }, [open, onClose]);

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onClose()}
      title={label}
      hideTitle
      width={450}
      testId={testId}
      slot="modal-frame"
      style={{
        maxHeight: 'min(500px, calc(100vh - 48px))',
        padding: 0,
        gap: 0,
        overflow: 'hidden',
        borderRadius: 16,
        background: tokens.backgrounds.level1,
        boxShadow: elevationShadow(mode, 'level3'),
      }}
    >
      {children}
    </Dialog>
  );
}
