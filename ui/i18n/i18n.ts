/**
 * Text lookup. The Russian table is loaded once, synchronously, when this module is first imported,
 * so the texts are there before anything renders (and in every test that renders a screen). The
 * interface starts in Russian, with Russian as the fallback; nothing detects the language from the
 * system. The user may choose English in the settings (`changeInterfaceLanguage`): its table is
 * loaded then, not with the page, and the change settles once it is there.
 *
 * Lookup order: the key's text in the current language, then in "ru", then the default text passed
 * with the call, then the key itself. "{{name}}" placeholders are filled from the values given; a
 * placeholder without a value stays as written.
 */
import i18next, { type BackendModule, type i18n as I18n } from 'i18next';
import { initReactI18next } from 'react-i18next';
import type { TranslationKey } from './keys';
import { ru } from './resources/ru';

/** The languages of the interface, each with a complete table. */
export const INTERFACE_LANGUAGES = ['ru', 'en'] as const;
export type InterfaceLanguage = (typeof INTERFACE_LANGUAGES)[number];

/** The language the interface starts in until the user's choice is read. */
export const INTERFACE_LANGUAGE: InterfaceLanguage = 'ru';
export const FALLBACK_LANGUAGE = 'ru';

export type PlaceholderValues = Record<string, string | number>;

/** Tables outside the start-up script, loaded when their language is chosen. */
const LOADED_ON_DEMAND: Record<string, () => Promise<Record<string, unknown>>> = {
  en: async () => (await import('./resources/en')).en,
};

const tablesOnDemand: BackendModule = {
  type: 'backend',
  init() {},
  read(language, _namespace, done) {
    const load = LOADED_ON_DEMAND[language];
    if (!load) {
      done(new Error(`No text table for the language "${language}"`), false);
      return;
    }
    load().then(
      (table) => done(null, table),
      (failure: unknown) =>
        done(
          new Error(
            `The "${language}" text table could not be loaded: ${failure instanceof Error ? failure.message : String(failure)}`,
          ),
          false,
        ),
    );
  },
};

/** Initialises the text tables once; later calls return the same instance unchanged. */
export function initLocalization(): I18n {
  if (!i18next.isInitialized) {
    void i18next
      .use(initReactI18next)
      .use(tablesOnDemand)
      .init({
        resources: { ru: { translation: ru } },
        // The Russian table is bundled; other languages come from the loader above.
        partialBundledLanguages: true,
        lng: INTERFACE_LANGUAGE,
        fallbackLng: FALLBACK_LANGUAGE,
        // Resources are inline, so initialisation can finish before the first render.
        initAsync: false,
        // React escapes what it renders; escaping here would show entities such as &quot; literally.
        interpolation: { escapeValue: false },
        // Keys are plain dotted paths; a ":" in a text or default must not be read as a namespace.
        nsSeparator: false,
        returnNull: false,
      });
  }
  return i18next;
}

export const i18n = initLocalization();

/**
 * The text of `key` with its placeholders filled. Keys outside the tables (a few screens look up
 * keys that only have a default text) are accepted as plain strings.
 */
export function translate(
  key: TranslationKey | (string & {}),
  values?: PlaceholderValues,
  defaultText?: string,
): string {
  const options: Record<string, unknown> = { ...values };
  if (defaultText !== undefined) options.defaultValue = defaultText;
  return i18n.t(key, options) as string;
}

/** Whether the current language or its fallback has a text for `key`. */
export function hasText(key: string): boolean {
  return i18n.exists(key);
}

/** The current language code ("ru" unless something set another). */
export function currentLanguage(): string {
  return i18n.language;
}

export function isInterfaceLanguage(value: unknown): value is InterfaceLanguage {
  return (INTERFACE_LANGUAGES as readonly unknown[]).includes(value);
}

/** The current language as one of the interface's own (Russian for any other code). */
export function currentInterfaceLanguage(): InterfaceLanguage {
  const language = i18n.language;
  return isInterfaceLanguage(language) ? language : INTERFACE_LANGUAGE;
}

/**
 * Switches the texts to `language`, loading its table first. When the table cannot be loaded the
 * language stays as it was and the promise rejects with the reason, so the interface never shows
 * a language that has no texts behind it.
 */
export async function changeInterfaceLanguage(language: InterfaceLanguage): Promise<void> {
  if (i18n.language === language) return;
  const previous = i18n.language;
  let failure: unknown;
  try {
    await i18n.loadLanguages(language);
  } catch (error) {
    failure = error;
  }
  if (!i18n.hasResourceBundle(language, 'translation')) {
    const reason = failure instanceof Error ? `: ${failure.message}` : '';
    throw new Error(`The "${language}" text table could not be loaded${reason}`);
  }
  await i18n.changeLanguage(language);
  if (i18n.language !== language) {
    await i18n.changeLanguage(previous);
    throw new Error(`The interface could not switch to "${language}"`);
  }
}
