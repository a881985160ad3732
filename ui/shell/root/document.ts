/** Attributes of the page document that follow the root state. */
import { INTERFACE_LANGUAGE } from '../../i18n';
import { colorTokens, type ThemeMode } from '../../kit';

/** The colour of the blurred band under the window's top edge. */
export const TOP_BLUR_BACKGROUND: Record<ThemeMode, string> = {
  dark: 'rgba(44, 44, 46, 0.5)',
  light: 'rgba(246, 246, 246, 0.55)',
};

/** Marks the body with the shown mode, its level-1 background and the top band colour. */
export function applyDocumentTheme(mode: ThemeMode, body: HTMLElement = document.body): void {
  body.setAttribute('data-theme', mode);
  body.style.backgroundColor = colorTokens[mode].backgrounds.level1;
  body.style.setProperty('--top-blur-bg', TOP_BLUR_BACKGROUND[mode]);
}

/**
 * The document's language follows the interface's, so that screen readers read the texts with
 * the right language's rules.
 */
export function applyDocumentLanguage(
  language: string,
  root: HTMLElement = document.documentElement,
): void {
  root.setAttribute('lang', language);
}

/**
 * Marks the root element once at load: the language of the interface as it starts, and inside
 * the desktop host an empty `data-desktop-host`.
 */
export function markDocument(
  inDesktopHost: boolean,
  root: HTMLElement = document.documentElement,
  language: string = INTERFACE_LANGUAGE,
): void {
  applyDocumentLanguage(language, root);
  if (inDesktopHost) root.setAttribute('data-desktop-host', '');
}
