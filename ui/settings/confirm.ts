/**
 * Asking the user to confirm: the host's native message dialog inside the desktop host (OK and
 * Cancel carrying the given labels, a warning when destructive), the browser's confirmation
 * ("title\n\nmessage") outside it, and no when neither exists.
 */
import { isDesktopHost } from '../host/bridge';
import { confirm as hostConfirm, message as hostMessage } from '../host/dialog';

export interface Confirmation {
  title: string;
  message: string;
  okLabel: string;
  cancelLabel: string;
  destructive?: boolean;
}

export type ConfirmFn = (confirmation: Confirmation) => Promise<boolean>;

export const askConfirmation: ConfirmFn = async ({
  title,
  message,
  okLabel,
  cancelLabel,
  destructive = false,
}) => {
  if (isDesktopHost()) {
    return hostConfirm(message, {
      title,
      okLabel,
      cancelLabel,
      kind: destructive ? 'warning' : 'info',
    });
  }
  if (typeof window !== 'undefined' && typeof window.confirm === 'function')
    return window.confirm(`${title}\n\n${message}`);
  return false;
};

/** Tells the user something that needs no answer: the host's message dialog, else the browser's. */
export async function tellUser(text: string, title?: string): Promise<void> {
  if (isDesktopHost()) {
    await hostMessage(text, { title, kind: 'warning' });
    return;
  }
  if (typeof window !== 'undefined' && typeof window.alert === 'function') window.alert(text);
}
