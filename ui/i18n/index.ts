export {
  FALLBACK_LANGUAGE,
  INTERFACE_LANGUAGE,
  INTERFACE_LANGUAGES,
  changeInterfaceLanguage,
  currentInterfaceLanguage,
  currentLanguage,
  hasText,
  i18n,
  initLocalization,
  isInterfaceLanguage,
  translate,
} from './i18n';
export type { InterfaceLanguage, PlaceholderValues } from './i18n';
export type { TextTable, TranslationKey } from './keys';
export { RichText } from './RichText';
export type { RichTextProps } from './RichText';
export {
  DATE_FORMATS,
  INVALID_DATE_TEXT,
  dateLocaleFor,
  englishDateLocale,
  formatDate,
  formatInterfaceDate,
  russianDateLocale,
} from './formatDate';
export type { DateFormatName, DateInput } from './formatDate';
export { useTranslation } from 'react-i18next';
