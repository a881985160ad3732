export {
  FALLBACK_LANGUAGE,
  INTERFACE_LANGUAGE,
  currentLanguage,
  hasText,
  i18n,
  initLocalization,
  translate,
} from './i18n';
export type { PlaceholderValues } from './i18n';
export type { TextTable, TranslationKey } from './keys';
export { RichText } from './RichText';
export type { RichTextProps } from './RichText';
export {
  DATE_FORMATS,
  INVALID_DATE_TEXT,
  dateLocaleFor,
  englishDateLocale,
  formatDate,
  russianDateLocale,
} from './formatDate';
export type { DateFormatName, DateInput } from './formatDate';
export { useTranslation } from 'react-i18next';
