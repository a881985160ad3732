/** What to check when the project cannot be found: the platform's API is not where we call it. */
export const CONSOLE_BASE_URL_HINT =
  'Проверьте адрес консоли платформы (consoleBaseUrl в профиле сборки): запросы /u-api должны доходить до API платформы, а не до статических страниц приложения.';

import { pathSegment } from './pathSegment';

/**
 * Checks the project id before a request: a blank id, or the text "undefined" that a lost value
 * turns into, would address another resource, as would one that is not a single path segment.
 * Nothing is sent then. Returns the trimmed id, percent-encoded as one path segment.
 */
export function requireProjectId(operation: string, projectId: string | undefined): string {
  const trimmed = (projectId ?? '').trim();
  if (trimmed === '' || trimmed === 'undefined') {
    throw new Error(`${operation}: пустой projectId. ${CONSOLE_BASE_URL_HINT}`);
  }
  return pathSegment(operation, 'project id', trimmed);
}
