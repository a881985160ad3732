/**
 * The interface language the user chose: "ru" or "en", one text under "@zentrova/language" in the
 * settings storage, kept per device like the other settings. Russian when nothing (or anything
 * else) is stored. The root layout holds the language on screen and offers the change through
 * `InterfaceLanguageContext`; the settings screen is where the user makes it.
 */
import { createContext, useContext } from 'react';
import { INTERFACE_LANGUAGE, isInterfaceLanguage, type InterfaceLanguage } from '../i18n';
import { SETTING_KEYS } from './settings-store';
import type { SettingsStorage } from './storage';

/** The stored choice; Russian when the store holds none, holds another text, or cannot be read. */
export async function loadInterfaceLanguage(storage: SettingsStorage): Promise<InterfaceLanguage> {
  try {
    const stored = await storage.getItem(SETTING_KEYS.language);
    return isInterfaceLanguage(stored) ? stored : INTERFACE_LANGUAGE;
  } catch {
    return INTERFACE_LANGUAGE;
  }
}

export async function saveInterfaceLanguage(
  storage: SettingsStorage,
  language: InterfaceLanguage,
): Promise<void> {
  await storage.setItem(SETTING_KEYS.language, language);
}

export interface InterfaceLanguageControl {
  /** The language the interface shows. */
  language: InterfaceLanguage;
  /**
   * Switches the interface to `language` at once and keeps the choice; rejects, leaving the
   * language as it was, when its texts cannot be loaded or the choice cannot be stored.
   */
  setLanguage(language: InterfaceLanguage): Promise<void>;
}

export const InterfaceLanguageContext = createContext<InterfaceLanguageControl | null>(null);

export function useInterfaceLanguage(): InterfaceLanguageControl {
  const control = useContext(InterfaceLanguageContext);
  if (!control) {
    throw new Error(
      'useInterfaceLanguage must be used within the root layout, which holds the language',
    );
  }
  return control;
}
