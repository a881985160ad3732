/**
 * The new-message notification switch: one text under "@zentrova/notifications-new-message",
 * read and written like the other switches ("true"/"false", on by default and for anything else),
 * and cached as the query "NOTIFICATION_SETTINGS".
 */
import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useSettingsStorage, type SettingsStorage } from './storage';

export const NOTIFICATION_SETTING_KEY = '@zentrova/notifications-new-message';
export const NOTIFICATION_SETTINGS_QUERY_KEY = ['NOTIFICATION_SETTINGS'] as const;

export interface NotificationSettings {
  newMessage: boolean;
}

export const DEFAULT_NOTIFICATION_SETTINGS: NotificationSettings = { newMessage: true };

export async function loadNotificationSettings(
  storage: SettingsStorage,
): Promise<NotificationSettings> {
  try {
    const stored = await storage.getItem(NOTIFICATION_SETTING_KEY);
    return { newMessage: stored !== 'false' };
  } catch {
    return { ...DEFAULT_NOTIFICATION_SETTINGS };
  }
}

export async function saveNewMessageNotifications(
  storage: SettingsStorage,
  value: boolean,
): Promise<void> {
  await storage.setItem(NOTIFICATION_SETTING_KEY, String(value));
}

export const notificationSettingsQueryOptions = (storage: SettingsStorage) =>
  queryOptions({
    queryKey: NOTIFICATION_SETTINGS_QUERY_KEY,
    queryFn: () => loadNotificationSettings(storage),
    staleTime: 30_000,
  });

export function useNotificationSettings(): NotificationSettings {
  const { data } = useQuery(notificationSettingsQueryOptions(useSettingsStorage()));
  return data ?? DEFAULT_NOTIFICATION_SETTINGS;
}

export function useUpdateNotificationSettings() {
  const queryClient = useQueryClient();
  const storage = useSettingsStorage();
  return useMutation({
    mutationFn: ({ newMessage }: NotificationSettings) =>
      saveNewMessageNotifications(storage, newMessage),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: NOTIFICATION_SETTINGS_QUERY_KEY }),
  });
}
