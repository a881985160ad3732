/** What to check when the project cannot be found: the platform's API is not where we call it. */
export const CONSOLE_BASE_URL_HINT =
  'Проверьте адрес консоли платформы (consoleBaseUrl в профиле сборки): запросы /u-api должны доходить до API платформы, а не до статических страниц приложения.';

/**
 * Checks the project id before a request: a blank id, or the text "undefined" that a lost value
 * turns into, would address another resource. Nothing is sent then. Returns the trimmed id.
 */
export function requireProjectId(operation: string, projectId: string | undefined): string {
  const trimmed = (projectId ?? '').trim();
  if (trimmed === '' || trimmed === 'undefined') {
    throw new Error(`${operation}: пустой projectId. ${CONSOLE_BASE_URL_HINT}`);
  }
  return trimmed;
}
