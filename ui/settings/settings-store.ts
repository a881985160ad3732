/**
 * The user's device-local preferences: appearance (theme, text size, bold font), applied by the
 * root layout, and two switches used by the chat (tactile feedback, spell checking). Each is one
 * text under its own key, in the storage the composition root chose (the app store file inside the
 * desktop host, browser storage otherwise). Reads never fail: an unreadable store or an unknown
 * value gives the defaults. Writes pass failures on to the caller.
 */
import type { AppFacility } from '../host/types';
import { TEXT_SIZES, type TextSize } from '../kit';
import type { SettingsStorage } from './storage';

export const SETTING_KEYS = {
  themePreference: '@zentrova/theme-preference',
  textSize: '@zentrova/text-size',
  bold: '@zentrova/bold',
  tactileFeedback: '@zentrova/tactile-feedback',
  spellCheck: '@zentrova/spell-check',
  language: '@zentrova/language',
} as const;

export const THEME_PREFERENCES = ['light', 'dark', 'system'] as const;
export type ThemePreference = (typeof THEME_PREFERENCES)[number];

// The text-size steps are the type scale's own, smallest to largest.
export { TEXT_SIZES, type TextSize };

export interface AppearanceSettings {
  themePreference: ThemePreference;
  textSize: TextSize;
  bold: boolean;
}

export interface AppSettings {
  tactileFeedback: boolean;
  spellCheck: boolean;
}

export const DEFAULT_APPEARANCE_SETTINGS: AppearanceSettings = {
  themePreference: 'system',
  textSize: 'Large',
  bold: false,
};

export const DEFAULT_APP_SETTINGS: AppSettings = { tactileFeedback: true, spellCheck: true };

function oneOf<T extends string>(allowed: readonly T[], stored: string | null, fallback: T): T {
  return (allowed as readonly (string | null)[]).includes(stored) ? (stored as T) : fallback;
}

/** "true" and "false" mean on and off; anything else (missing, "TRUE", "1") gives the default. */
function switchValue(stored: string | null, fallback: boolean): boolean {
  if (stored === 'true') return true;
  if (stored === 'false') return false;
  return fallback;
}

/** Reads the keys together and waits for all of them. */
async function readAll(
  storage: SettingsStorage,
  keys: readonly string[],
): Promise<(string | null)[]> {
  return Promise.all(keys.map(async (key) => (await storage.getItem(key)) ?? null));
}

async function write(storage: SettingsStorage, key: string, value: string): Promise<void> {
  await storage.setItem(key, value);
}

export async function loadAppearanceSettings(
  storage: SettingsStorage,
): Promise<AppearanceSettings> {
  try {
    const [theme, size, bold] = await readAll(storage, [
      SETTING_KEYS.themePreference,
      SETTING_KEYS.textSize,
      SETTING_KEYS.bold,
    ]);
    return {
      themePreference: oneOf(
        THEME_PREFERENCES,
        theme ?? null,
        DEFAULT_APPEARANCE_SETTINGS.themePreference,
      ),
      textSize: oneOf(TEXT_SIZES, size ?? null, DEFAULT_APPEARANCE_SETTINGS.textSize),
      // Only the exact text "true" turns bold on; the default is off either way.
      bold: bold === 'true',
    };
  } catch {
    return { ...DEFAULT_APPEARANCE_SETTINGS };
  }
}

export async function loadAppSettings(storage: SettingsStorage): Promise<AppSettings> {
  try {
    const [tactile, spelling] = await readAll(storage, [
      SETTING_KEYS.tactileFeedback,
      SETTING_KEYS.spellCheck,
    ]);
    return {
      tactileFeedback: switchValue(tactile ?? null, DEFAULT_APP_SETTINGS.tactileFeedback),
      spellCheck: switchValue(spelling ?? null, DEFAULT_APP_SETTINGS.spellCheck),
    };
  } catch {
    return { ...DEFAULT_APP_SETTINGS };
  }
}

export function saveThemePreference(
  storage: SettingsStorage,
  value: ThemePreference,
): Promise<void> {
  return write(storage, SETTING_KEYS.themePreference, value);
}

export function saveTextSize(storage: SettingsStorage, value: TextSize): Promise<void> {
  return write(storage, SETTING_KEYS.textSize, value);
}

export function saveBold(storage: SettingsStorage, value: boolean): Promise<void> {
  return write(storage, SETTING_KEYS.bold, String(value));
}

/** Back to the "Large" regular text; the theme stays as it is. */
export async function resetFontSettings(storage: SettingsStorage): Promise<void> {
  await saveTextSize(storage, DEFAULT_APPEARANCE_SETTINGS.textSize);
  await saveBold(storage, false);
}

export function saveTactileFeedback(storage: SettingsStorage, value: boolean): Promise<void> {
  return write(storage, SETTING_KEYS.tactileFeedback, String(value));
}

export function saveSpellCheck(storage: SettingsStorage, value: boolean): Promise<void> {
  return write(storage, SETTING_KEYS.spellCheck, String(value));
}

/**
 * Asks the host for a tactile pulse when `enabled`; a failure is ignored (outside the desktop host
 * nothing is sent).
 */
export async function hapticPulse(
  app: Pick<AppFacility, 'hapticFeedback'>,
  enabled: boolean,
): Promise<void> {
  if (!enabled) return;
  try {
    await app.hapticFeedback();
  } catch {
    // Tactile feedback is a nicety; it never interrupts what the user is doing.
  }
}
