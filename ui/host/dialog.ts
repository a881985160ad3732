/**
 * Native file and message dialogs of the desktop host.
 *
 * Wire format: dialog.open {title?, defaultPath?, filters?: {name, extensions}[], multiple}
 * -> null | path | path[]; dialog.save {title?, defaultPath?, filters?} -> null | path;
 * dialog.message / ask / confirm {message, title?, kind?: "info"|"warning"|"error", okLabel?,
 * cancelLabel?} -> null (message) or boolean. Only files can be picked, never folders.
 *
 * Outside the desktop host: the pickers return nothing, `message` does nothing, and `ask` and
 * `confirm` answer no (callers that want the browser's own confirm use it themselves).
 */
import { invoke, isDesktopHost } from './bridge';

export interface FileFilter {
  name: string;
  /** Without the dot: ["png", "jpg"]. */
  extensions: string[];
}

export interface FileDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

/** Lets the user pick several files; the chosen paths, or [] when cancelled. */
export async function openFiles(options: FileDialogOptions = {}): Promise<string[]> {
  if (!isDesktopHost()) return [];
  const answer = await invoke<string[] | string | null>('dialog.open', {
    ...options,
    multiple: true,
  });
  if (answer === null) return [];
  return Array.isArray(answer) ? answer : [answer];
}

/** Lets the user pick one file; its path, or null when cancelled. */
export async function openFile(options: FileDialogOptions = {}): Promise<string | null> {
  if (!isDesktopHost()) return null;
  const answer = await invoke<string[] | string | null>('dialog.open', {
    ...options,
    multiple: false,
  });
  return Array.isArray(answer) ? (answer[0] ?? null) : answer;
}

/** Asks where to save; the chosen path, or null when cancelled. */
export async function saveFile(options: FileDialogOptions = {}): Promise<string | null> {
  if (!isDesktopHost()) return null;
  return invoke<string | null>('dialog.save', { ...options });
}

/** Shows a message with one button. */
export async function message(text: string, options: MessageOptions = {}): Promise<void> {
  if (!isDesktopHost()) return;
  await invoke('dialog.message', { message: text, ...options });
}

/** Yes/No question (labels default to the host's "Yes" and "No"); true for yes. */
export async function ask(text: string, options: MessageOptions = {}): Promise<boolean> {
  if (!isDesktopHost()) return false;
  return (await invoke<boolean>('dialog.ask', { message: text, ...options })) === true;
}

/** OK/Cancel question (labels default to "OK" and "Cancel"); true for OK. */
export async function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
  if (!isDesktopHost()) return false;
  return (await invoke<boolean>('dialog.confirm', { message: text, ...options })) === true;
}

export interface ConfirmationRequest {
  title: string;
  message: string;
  okLabel: string;
  cancelLabel: string;
  /** A destructive action asks with the warning kind. */
  destructive?: boolean;
}

/**
 * Asks the user to confirm an action: inside the desktop host with its native message dialog,
 * outside it with the browser's confirmation (title, a blank line, message); no when neither can
 * ask.
 */
export async function askConfirmation(request: ConfirmationRequest): Promise<boolean> {
  const { title, message: text, okLabel, cancelLabel, destructive = false } = request;
  if (isDesktopHost()) {
    return confirm(text, { title, okLabel, cancelLabel, kind: destructive ? 'warning' : 'info' });
  }
  if (typeof window !== 'undefined' && typeof window.confirm === 'function') {
    return window.confirm(`${title}\n\n${text}`);
  }
  return false;
}
