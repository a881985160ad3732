/**
 * Desktop notifications for the chat screens. A chat screen calls `notifyChatActivity` when a reply
 * finishes or when an agent asks for approval; the notification appears only while the main
 * window is not focused and the "New messages" switch is on. Activating it brings the window
 * forward and opens the chat (`useOpenChatFromNotifications`, installed once by the signed-in
 * frame).
 *
 * @example
 *   const notify = useNotifyChatActivity();
 *   void notify({ title: chat.name, text: replyText, path: `/chat?agentId=…&chatId=…` });
 */
import { useCallback, useEffect } from 'react';
import type { NotificationFacility } from '../host/types';
import { translate } from '../i18n';
import { loadNotificationSettings } from './notification-settings';
import { useScreenHost } from './screen-host';
import { useSettingsStorage, type SettingsStorage } from './storage';

export const NOTIFICATION_TITLE_LIMIT = 200;
export const NOTIFICATION_TEXT_LIMIT = 2000;
export const NOTIFICATION_PATH_LIMIT = 2048;

export interface ChatActivity {
  /** The chat's name; a blank one is shown as "New chat". */
  title: string;
  /** The reply text, or the approval question. */
  text: string;
  /** The chat's route: "/chat?agentId=…&chatId=…" or "/local-chat?…". */
  path: string;
}

export type NotifyOutcome = 'shown' | 'focused' | 'switched-off' | 'rejected-path' | 'no-host';

/**
 * A route of this app: one leading "/", not "//" (which a browser reads as another host), no
 * backslash and no control characters, within the length limit.
 */
export function isAppRoute(path: string): boolean {
  return (
    path.length <= NOTIFICATION_PATH_LIMIT &&
    path.startsWith('/') &&
    !path.startsWith('//') &&
    !path.includes('\\') &&
    // eslint-disable-next-line no-control-regex
    !/[\u0000-\u001f\u007f]/.test(path)
  );
}

/** Whether the user is looking at this window right now. */
export function windowIsFocused(doc: Document = document): boolean {
  return doc.visibilityState === 'visible' && doc.hasFocus();
}

function clip(text: string, limit: number): string {
  const chars = [...text];
  return chars.length <= limit ? text : `${chars.slice(0, limit - 1).join('')}…`;
}

/**
 * Shows a desktop notification for a chat unless the window is focused or the user switched new
 * message notifications off. Failures of the host are passed on; the outcome says what happened.
 */
export async function notifyChatActivity(
  activity: ChatActivity,
  {
    storage,
    notifications,
    isFocused = windowIsFocused,
  }: { storage: SettingsStorage; notifications: NotificationFacility; isFocused?: () => boolean },
): Promise<NotifyOutcome> {
  if (!isAppRoute(activity.path)) return 'rejected-path';
  if (isFocused()) return 'focused';
  const { newMessage } = await loadNotificationSettings(storage);
  if (!newMessage) return 'switched-off';
  const title = activity.title.trim() || translate('chat.newChat');
  const shown = await notifications.show({
    title: clip(title, NOTIFICATION_TITLE_LIMIT),
    body: clip(activity.text.trim(), NOTIFICATION_TEXT_LIMIT),
    path: activity.path,
  });
  return shown ? 'shown' : 'no-host';
}

/** `notifyChatActivity` bound to the settings storage and the host of the page. */
export function useNotifyChatActivity(): (activity: ChatActivity) => Promise<NotifyOutcome> {
  const storage = useSettingsStorage();
  const { notifications } = useScreenHost();
  return useCallback(
    (activity) => notifyChatActivity(activity, { storage, notifications }),
    [storage, notifications],
  );
}

/** Opens the chat of each activated notification with `navigate` (the router's push). */
export function useOpenChatFromNotifications(navigate: (path: string) => unknown): void {
  const { notifications } = useScreenHost();
  useEffect(
    () =>
      notifications.onActivated((path) => {
        if (isAppRoute(path)) void navigate(path);
      }),
    [notifications, navigate],
  );
}
