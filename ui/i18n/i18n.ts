/**
 * Text lookup. The Russian table is loaded once, synchronously, when this module is first imported,
 * so the texts are there before anything renders (and in every test that renders a screen). The
 * language is fixed to Russian, with Russian as the fallback; nothing detects or changes it at run
 * time, so the English table is used only when the language is set to "en" explicitly: it is
 * loaded then (`changeLanguage("en")` settles once it is there), not with the page.
 *
 * Lookup order: the key's text in the current language, then in "ru", then the default text passed
 * with the call, then the key itself. "{{name}}" placeholders are filled from the values given; a
 * placeholder without a value stays as written.
 */
import i18next, { type BackendModule, type i18n as I18n } from 'i18next';
import { initReactI18next } from 'react-i18next';
import type { TranslationKey } from './keys';
import { ru } from './resources/ru';

export const INTERFACE_LANGUAGE = 'ru';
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
