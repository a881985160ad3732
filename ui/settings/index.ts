export {
  SettingsStorageProvider,
  browserSettingsStorage,
  emptySettingsStorage,
  useSettingsStorage,
} from './storage';
export type { SettingsStorage } from './storage';
export {
  DEFAULT_APPEARANCE_SETTINGS,
  DEFAULT_APP_SETTINGS,
  SETTING_KEYS,
  TEXT_SIZES,
  THEME_PREFERENCES,
  hapticPulse,
  loadAppSettings,
  loadAppearanceSettings,
  resetFontSettings,
  saveBold,
  saveSpellCheck,
  saveTactileFeedback,
  saveTextSize,
  saveThemePreference,
} from './settings-store';
export type { AppSettings, AppearanceSettings, TextSize, ThemePreference } from './settings-store';
export {
  InterfaceLanguageContext,
  loadInterfaceLanguage,
  saveInterfaceLanguage,
  useInterfaceLanguage,
} from './language';
export type { InterfaceLanguageControl } from './language';
export {
  APP_SETTINGS_QUERY_KEY,
  appSettingsQueryOptions,
  useAppSettings,
  useUpdateAppSettings,
  writeAppSettings,
} from './app-settings-query';
export { SettingsLayoutProvider, useSettingsLayout } from './SettingsLayoutContext';
export type { SettingsLayoutValue } from './SettingsLayoutContext';
export { settingsTitleKey } from './settings-title';
export { SettingsLayout } from './SettingsLayout';
export type { SettingsLayoutProps, SettingsSidebarControl } from './SettingsLayout';
export { SettingsScreen } from './SettingsScreen';
export type { SettingsScreenProps } from './SettingsScreen';
export { DecorationScreen } from './DecorationScreen';
export { NotificationSettingsScreen } from './NotificationSettingsScreen';
export { GroupedList, GroupedListEntry, EntryIcon } from './GroupedList';
export type { GroupedListEntryProps } from './GroupedList';
export type { ConfirmFn, Confirmation } from './confirm';
export { ScreenHostProvider, useScreenHost } from './screen-host';
export type { ScreenHost } from './screen-host';
export {
  DEFAULT_NOTIFICATION_SETTINGS,
  NOTIFICATION_SETTINGS_QUERY_KEY,
  NOTIFICATION_SETTING_KEY,
  loadNotificationSettings,
  saveNewMessageNotifications,
  useNotificationSettings,
  useUpdateNotificationSettings,
} from './notification-settings';
export type { NotificationSettings } from './notification-settings';
export {
  isAppRoute,
  notifyChatActivity,
  useNotifyChatActivity,
  useOpenChatFromNotifications,
  windowIsFocused,
} from './chat-notifications';
export type { ChatActivity, NotifyOutcome } from './chat-notifications';
