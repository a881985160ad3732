import type { TranslationKey } from '../i18n';

const TITLE_BY_PATH: Record<string, TranslationKey> = {
  '/settings': 'settings.title',
  '/settings/decoration': 'settings.items.decoration',
  '/settings/notifications': 'settings.items.notifications',
  '/settings/integrations': 'settings.items.integrations.label',
  '/settings/report-problem': 'settings.items.reportProblem',
};

/** The header title's key for a settings path; undefined for any other path. */
export function settingsTitleKey(pathname: string): TranslationKey | undefined {
  // A trailing slash names the same page.
  const path = pathname.length > 1 ? pathname.replace(/\/+$/, '') : pathname;
  return Object.hasOwn(TITLE_BY_PATH, path) ? TITLE_BY_PATH[path] : undefined;
}
