import type { ReactElement } from 'react';
import { Trans } from 'react-i18next';
import { i18n } from './i18n';
import type { TranslationKey } from './keys';

export interface RichTextProps {
  i18nKey: TranslationKey;
  /**
   * One element per tag name of the text ("termsLink" -> <a href=…/>). Each tag pair of the text
   * becomes its element holding the tag's inner words; the tags themselves are never shown.
   */
  links: Record<string, ReactElement>;
}

/** Renders a text that carries link markup, such as "login.description". */
export function RichText({ i18nKey, links }: RichTextProps) {
  return <Trans i18n={i18n} i18nKey={i18nKey} components={links} />;
}
