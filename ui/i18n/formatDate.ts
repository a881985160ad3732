/**
 * Date formatting with named patterns. Russian dates use month names in the genitive case in every
 * pattern ("05 марта", "мая", abbreviations without full stops), which the date library's own
 * Russian data does not give for the abbreviated width; English dates use British English.
 */
import { format as formatWithPattern, isValid, type Locale } from 'date-fns';
import { enGB, ru as libraryRu } from 'date-fns/locale';
import { currentLanguage } from './i18n';

export const DATE_FORMATS = {
  DATE: 'dd.MM.yyyy',
  TIME: 'HH:mm:ss',
  TIME_NO_SEC: 'HH:mm',
  DATE_TIME: 'dd.MM.yyyy HH:mm:ss',
  DATE_TIME_NO_SEC: 'dd.MM.yyyy HH:mm',
  DATE_SHORT_MONTH_TIME_NO_SEC: 'dd MMM yyyy, HH:mm',
  DATE_TIME_WITH_DASHES: 'dd-MM-yyyy, HH:mm:ss',
  DATE_SHORT_MONTH_TIME: 'dd MMM yyyy, HH:mm:ss',
  DATE_WITH_MONTH_NO_TIME: 'dd MMMM yyyy',
  DATE_MONTH: 'dd MMMM',
  DATE_SHORT_DAY_WITH_MONTH: 'dd MMM',
  DATE_SHORT_DAY_WITH_MONTH_YEAR: 'dd MMM yyyy',
} as const;

export type DateFormatName = keyof typeof DATE_FORMATS;

const DEFAULT_FORMAT: DateFormatName = 'DATE_TIME_NO_SEC';

/** Shown in place of a value that is not a date. */
export const INVALID_DATE_TEXT = '\u2013';

const GENITIVE_MONTHS = {
  wide: [
    'января',
    'февраля',
    'марта',
    'апреля',
    'мая',
    'июня',
    'июля',
    'августа',
    'сентября',
    'октября',
    'ноября',
    'декабря',
  ],
  abbreviated: [
    'янв',
    'фев',
    'марта',
    'апр',
    'мая',
    'июня',
    'июля',
    'авг',
    'сент',
    'окт',
    'нояб',
    'дек',
  ],
  narrow: ['Я', 'Ф', 'М', 'А', 'М', 'И', 'И', 'А', 'С', 'О', 'Н', 'Д'],
} as const;

/** Russian with genitive month names for every width and context. */
export const russianDateLocale: Locale = {
  ...libraryRu,
  localize: {
    ...libraryRu.localize,
    month: (month, options) => {
      const width = options?.width ?? 'wide';
      // "short" has no month form of its own; it shares the abbreviations.
      const names =
        width === 'wide' || width === 'narrow'
          ? GENITIVE_MONTHS[width]
          : GENITIVE_MONTHS.abbreviated;
      return names[month] ?? '';
    },
  },
};

export const englishDateLocale: Locale = enGB;

/**
 * The date locale for an interface language: Russian (genitive months) when the language starts
 * with "ru" in any case ("ru", "RU-ru", "ru-RU"), British English for every other language.
 */
export function dateLocaleFor(language: string): Locale {
  return language.toLowerCase().startsWith('ru') ? russianDateLocale : englishDateLocale;
}

export type DateInput = string | number | Date;

function toDate(value: unknown): Date | undefined {
  let date: Date;
  if (value instanceof Date) date = value;
  else if (typeof value === 'number' || (typeof value === 'string' && value.trim() !== ''))
    date = new Date(value);
  else return undefined;
  return isValid(date) ? date : undefined;
}

/**
 * Formats a date text, epoch milliseconds or Date in the computer's time zone with a named pattern
 * ("DATE_TIME_NO_SEC" when the name is missing or unknown). A Russian locale (code "ru") is
 * replaced by the genitive-month locale; without a locale the library's Russian data is used.
 * Anything that is not a date gives "–".
 */
export function formatDate(value: unknown, formatName?: string, locale?: Locale): string {
  const date = toDate(value);
  if (!date) return INVALID_DATE_TEXT;
  const pattern =
    formatName !== undefined && Object.hasOwn(DATE_FORMATS, formatName)
      ? DATE_FORMATS[formatName as DateFormatName]
      : DATE_FORMATS[DEFAULT_FORMAT];
  const effectiveLocale =
    locale === undefined ? libraryRu : locale.code === 'ru' ? russianDateLocale : locale;
  return formatWithPattern(date, pattern, { locale: effectiveLocale });
}

/** `formatDate` with the month names of the interface's current language. */
export function formatInterfaceDate(value: unknown, formatName?: string): string {
  return formatDate(value, formatName, dateLocaleFor(currentLanguage()));
}
