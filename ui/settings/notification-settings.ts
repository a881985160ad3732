/**
 * The new-message notification switch: one text under "@zentrova/notifications-new-message",
 * read and written like the other switches ("true"/"false", on by default and for anything else),
 * and cached as the query "NOTIFICATION_SETTINGS".
 */
import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { settingsStorage } from './storage';

export const NOTIFICATION_SETTING_KEY = '@zentrova/notifications-new-message';
export const NOTIFICATION_SETTINGS_QUERY_KEY = ['NOTIFICATION_SETTINGS'] as const;

export interface NotificationSettings {
  newMessage: boolean;
}

export const DEFAULT_NOTIFICATION_SETTINGS: NotificationSettings = { newMessage: true };

export async function loadNotificationSettings(): Promise<NotificationSettings> {
  try {
    const stored = await settingsStorage().getItem(NOTIFICATION_SETTING_KEY);
    return { newMessage: stored !== 'false' };
  } catch {
    return { ...DEFAULT_NOTIFICATION_SETTINGS };
  }
}

export async function saveNewMessageNotifications(value: boolean): Promise<void> {
  await settingsStorage().setItem(NOTIFICATION_SETTING_KEY, String(value));
}

export const notificationSettingsQueryOptions = () =>
  queryOptions({
    queryKey: NOTIFICATION_SETTINGS_QUERY_KEY,
    queryFn: loadNotificationSettings,
    staleTime: 30_000,
  });

export function useNotificationSettings(): NotificationSettings {
  const { data } = useQuery(notificationSettingsQueryOptions());
  return data ?? DEFAULT_NOTIFICATION_SETTINGS;
}

export function useUpdateNotificationSettings() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ newMessage }: NotificationSettings) => saveNewMessageNotifications(newMessage),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: NOTIFICATION_SETTINGS_QUERY_KEY }),
  });
}
