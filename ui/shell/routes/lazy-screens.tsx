/**
 * The signed-in screens, each in a chunk of its own so that the start-up script holds only what
 * the sign-in screens and the brand screen draw. Each screen loads when it is first drawn (inside a
 * Suspense boundary), or earlier through `prefetchScreens` once the signed-in frame shows and the
 * page is idle. They are lazy
 * components rather than lazy routes: a lazy route would hold the router's first render, and with
 * it the sign-in gate, until its chunk had loaded.
 */
import { lazy } from 'react';

/** The loaders of the chunks; the module loader hands a second call the same module. */
export const screenChunks = {
  frame: () => import('./layouts/SignedInFrame'),
  catalog: () => import('../../catalog/screen/CatalogScreen'),
  settings: () => import('../../settings/SettingsScreen'),
  decoration: () => import('../../settings/DecorationScreen'),
  notifications: () => import('../../settings/NotificationSettingsScreen'),
};

/**
 * The chat screen's chunk (markdown, highlighting, the agent client) loads when a chat opens and
 * is not prefetched: most of the page's memory in a chat is this chunk's, and a user who only
 * browses the catalog never needs it.
 */
export const chatScreenChunk = () => import('./screens/ChatScreen');

export const LazyChatScreen = lazy(async () => ({
  default: (await chatScreenChunk()).ChatScreen,
}));
/**
 * The sign-in return page draws only when a browser comes back to "/oauth-return"; the login
 * screen and the brand screen, which every start draws, do not need it.
 */
export const LazyOAuthReturnPage = lazy(async () => ({
  default: (await import('../../auth/OAuthReturnPage')).OAuthReturnPage,
}));

export const LazySignedInFrame = lazy(async () => ({
  default: (await screenChunks.frame()).SignedInFrame,
}));
export const LazyCatalogScreen = lazy(async () => ({
  default: (await screenChunks.catalog()).CatalogScreen,
}));
export const LazySettingsScreen = lazy(async () => ({
  default: (await screenChunks.settings()).SettingsScreen,
}));
export const LazyDecorationScreen = lazy(async () => ({
  default: (await screenChunks.decoration()).DecorationScreen,
}));
export const LazyNotificationSettingsScreen = lazy(async () => ({
  default: (await screenChunks.notifications()).NotificationSettingsScreen,
}));

/**
 * Runs `task` when the page is idle, or after `fallbackMs` where idle callbacks are missing. Once
 * the page is gone (its window closed or torn down) nothing more is run or scheduled.
 */
export function whenIdle(task: () => void, fallbackMs = 300): void {
  const pageGone = () => typeof window === 'undefined' || window.closed;
  if (pageGone()) return;
  const run = () => {
    if (!pageGone()) task();
  };
  if (typeof window.requestIdleCallback === 'function')
    window.requestIdleCallback(run, { timeout: 2_000 });
  else window.setTimeout(run, fallbackMs);
}

/**
 * Loads every signed-in screen's chunk one after the other, each when the page is idle, so that
 * the first visit of a screen does not wait for its script. A chunk that fails to load is left to
 * the screen's own load, which shows the failure where the user looks.
 */
export function prefetchScreens(loaders: ReadonlyArray<() => Promise<unknown>>): void {
  const [next, ...rest] = loaders;
  if (!next) return;
  whenIdle(() => {
    next().then(
      () => prefetchScreens(rest),
      () => prefetchScreens(rest),
    );
  });
}

/** Prefetches the signed-in screens (the chat screen's chunk apart): what the route table hands the frame. */
export function prefetchSignedInScreens(): void {
  prefetchScreens(Object.values(screenChunks));
}
