/**
 * Desktop notifications of the host.
 *
 * Wire format: notification.show {title, body, path} -> null. `title` is 1 to 200 characters,
 * `body` up to 2 000, `path` an app route ("/chat?agentId=…") of up to 2 048 characters that starts
 * with a single "/". A later notification with the same path replaces the earlier one. Activating
 * the notification brings the main window forward and emits "notification-activated" with
 * {path} to the pages.
 *
 * Outside the desktop host nothing is shown and nothing is ever activated.
 */
import { invoke, isDesktopHost, listen } from './bridge';

export const NOTIFICATION_ACTIVATED_EVENT = 'notification-activated';

export interface DesktopNotification {
  title: string;
  body: string;
  /** The app route to open when the user activates the notification. */
  path: string;
}

/** Shows a desktop notification; resolves false outside the host (nothing to show it with). */
export async function showNotification(notification: DesktopNotification): Promise<boolean> {
  if (!isDesktopHost()) return false;
  await invoke('notification.show', { ...notification });
  return true;
}

/** Calls `handler` with the route of each notification the user activates; returns unsubscribe. */
export function onNotificationActivated(handler: (path: string) => void): () => void {
  return listen<unknown>(NOTIFICATION_ACTIVATED_EVENT, (payload) => {
    const path = (payload as { path?: unknown } | null)?.path;
    if (typeof path === 'string') handler(path);
  });
}
