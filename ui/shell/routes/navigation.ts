/** Navigation between the routes of the page, and the paths the shell builds. */
import { useMemo } from 'react';
import { useLocation, useNavigate } from 'react-router';

export interface AppNavigation {
  push(path: string): void;
  replace(path: string): void;
  back(): void;
  forward(): void;
}

export function useAppNavigation(): AppNavigation {
  const navigate = useNavigate();
  return useMemo(
    () => ({
      push: (path) => void navigate(path),
      replace: (path) => void navigate(path, { replace: true }),
      back: () => void navigate(-1),
      forward: () => void navigate(1),
    }),
    [navigate],
  );
}

/** The page's path, with "?" and the query string when there is one: the sidebar's selection. */
export function routeKey(pathname: string, search: string): string {
  const query = search.startsWith('?') ? search.slice(1) : search;
  return query ? `${pathname}?${query}` : pathname;
}

export function useRouteKey(): string {
  const { pathname, search } = useLocation();
  return routeKey(pathname, search);
}

/** "/chat?agentId=…" with "&chatId=…" when a chat is chosen ("/local-chat" for a local agent). */
export function chatPath(
  agentId: string,
  chatId?: string,
  route: '/chat' | '/local-chat' = '/chat',
): string {
  const agent = `${route}?agentId=${encodeURIComponent(agentId)}`;
  return chatId === undefined ? agent : `${agent}&chatId=${encodeURIComponent(chatId)}`;
}

/** "/login?error=…" for a sign-in that failed with `message`. */
export function loginErrorPath(message: string): string {
  return `/login?error=${encodeURIComponent(message)}`;
}

/**
 * The route a static page's path stands for: the host opens pages by file name
 * ("/index.html", "/settings/decoration.html"), while the route table names routes without it.
 */
export function routeOfPagePath(pathname: string): string {
  if (pathname === '/index.html' || pathname.endsWith('/index.html')) {
    return pathname.slice(0, -'index.html'.length).replace(/(.)\/$/, '$1');
  }
  return pathname.endsWith('.html') ? pathname.slice(0, -'.html'.length) : pathname;
}

/** A chat, or an agent with all its chats, that the user has just deleted. */
export type Deleted =
  { kind: 'chat'; agentId: string; chatId: string } | { kind: 'agent'; agentId: string };

/**
 * Where the page goes once `deleted` is gone, when the page shows it: a deleted chat gives way to
 * its agent's home, a deleted agent (and its chats with it) to the catalog. Undefined when the
 * page shows something else and stays.
 */
export function routeAfterDeletion(
  pathname: string,
  search: string,
  deleted: Deleted,
): string | undefined {
  if (pathname !== '/chat' && pathname !== '/local-chat') return undefined;
  const params = new URLSearchParams(search);
  if (params.get('agentId') !== deleted.agentId) return undefined;
  if (deleted.kind === 'agent') return '/';
  if (params.get('chatId') !== deleted.chatId) return undefined;
  return chatPath(deleted.agentId, undefined, pathname);
}
