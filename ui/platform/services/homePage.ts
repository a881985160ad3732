import type { HomePage } from '../records/homePage';
import type { PlatformClient } from './client';
import { CONSOLE_BASE_URL_HINT } from './projectId';

export const HOME_PAGE_NOT_AN_OBJECT =
  '[home-page] Ожидался JSON с lastProjectId, пришло не тело объекта (часто HTML приложения).';
export const HOME_PAGE_WITHOUT_PROJECT =
  '[home-page] Нет lastProjectId в ответе — запрос, скорее всего, не дошёл до BFF (см. сообщение выше про same-origin / static export).';

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** last_project_id -> lastProjectId: an underscore before a letter or digit capitalises it. */
export function snakeToCamel(key: string): string {
  return key.replace(/_([A-Za-z0-9])/g, (_match, next: string) => next.toUpperCase());
}

/** Converts every key of objects, and of objects inside lists, to camel case. */
export function camelizeKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(camelizeKeys);
  if (!isPlainObject(value)) return value;
  return Object.fromEntries(
    Object.entries(value).map(([key, entry]) => [snakeToCamel(key), camelizeKeys(entry)]),
  );
}

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** Reads the home page and the project every other operation works in. */
export async function getHomePage(client: PlatformClient, signal?: AbortSignal): Promise<HomePage> {
  const { data } = await client.get({ url: '/me/home-page', signal });
  if (!isPlainObject(data)) {
    throw new Error(`${HOME_PAGE_NOT_AN_OBJECT} ${CONSOLE_BASE_URL_HINT}`);
  }
  const body = camelizeKeys(data) as Record<string, unknown>;
  const homePage: HomePage = {
    lastProjectId: trimmedText(body.lastProjectId),
    lastCustomerId: trimmedText(body.lastCustomerId),
    lastPlatform: trimmedText(body.lastPlatform),
  };
  if (homePage.lastProjectId === '') throw new Error(HOME_PAGE_WITHOUT_PROJECT);
  return homePage;
}
