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
  APP_SETTINGS_QUERY_KEY,
  appSettingsQueryOptions,
  useAppSettings,
  useUpdateAppSettings,
  writeAppSettings,
} from './app-settings-query';
export { SettingsLayoutProvider, useSettingsLayout } from './SettingsLayoutContext';
export type { SettingsLayoutValue } from './SettingsLayoutContext';
export { settingsTitleKey } from './settings-title';
