/**
 * Polling intervals. A query polls only while a screen uses it and the window is not hidden
 * (the cache skips interval fetches while the document is hidden and goes on at the next tick
 * once it is shown again).
 */
export const OPEN_AGENT_POLL_MS = 5_000;
export const LIST_POLL_MS = 15_000;
export const SECRETS_POLL_MS = 10_000;

/** Page sizes and limits that the queries send. */
export const SESSIONS_PAGE_SIZE = 10;
export const ALL_SESSIONS_LIMIT = 100;
export const ALL_LOCAL_CHATS_LIMIT = 200;
export const DESKTOP_CHATS_PAGE_SIZE = 10;
