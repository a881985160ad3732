/**
 * Completes a sign-in whose redirect came back as a "zentrova://oauth?code=…" deep link: the URLs
 * the app was started with, and those that a second start forwards while it runs.
 */
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { loginErrorRoute, returnDuplicateKey } from './AuthGate';
import { useAuthRuntime } from './AuthRuntimeContext';
import type { AuthRuntime } from './service';
import { AUTH_SESSION_QUERY_KEY, reloadAt } from './session';
import { signInFailureText } from './sign-in-failure';

const HANDLED_LINK_PREFIX = 'zentrova.deep-link.handled:';

function duplicateKeyOf(url: string): string | null {
  try {
    return returnDuplicateKey(new URL(url).searchParams);
  } catch {
    return null;
  }
}

// Every sign-in link, whatever it holds, is handled at most once per run: the host hands the
// start-up links to every page load, and an error link handled again would reload for ever.
function alreadyHandled(url: string): boolean {
  const key = duplicateKeyOf(url);
  if (key && sessionStorage.getItem(key) !== null) return true;
  return sessionStorage.getItem(HANDLED_LINK_PREFIX + url) !== null;
}

function markHandled(url: string): void {
  const key = duplicateKeyOf(url);
  if (key) sessionStorage.setItem(key, '1');
  sessionStorage.setItem(HANDLED_LINK_PREFIX + url, '1');
}

export async function handleDeepLinks(
  urls: unknown,
  queryClient: QueryClient,
  runtime: AuthRuntime,
): Promise<void> {
  if (runtime.running.deepLink || !Array.isArray(urls)) return;
  const url = urls.find(
    (item): item is string =>
      typeof item === 'string' &&
      (item.includes('code=') || item.includes('error=')) &&
      !alreadyHandled(item),
  );
  if (url === undefined) return;
  // Marked before the attempt, so a reload at any point of it cannot bring the link back.
  markHandled(url);
  runtime.running.deepLink = true;
  let target: string;
  try {
    const service = await runtime.getService();
    await service.completeLogin(url);
    await queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
    target = '/';
  } catch (error) {
    target = loginErrorRoute(signInFailureText(error));
  } finally {
    runtime.running.deepLink = false;
  }
  reloadAt(target);
}

export function useDeepLinkSignIn(): void {
  const queryClient = useQueryClient();
  const runtime = useAuthRuntime();
  useEffect(() => {
    if (!runtime.inDesktopHost) return;
    let alive = true;
    let unsubscribe: (() => void) | undefined;
    (async () => {
      const current = await runtime.deepLinks.current();
      if (current.length > 0) void handleDeepLinks(current, queryClient, runtime);
      if (!alive) return;
      unsubscribe = runtime.deepLinks.onNew(
        (urls) => void handleDeepLinks(urls, queryClient, runtime),
      );
    })().catch(() => {
      // Without deep links the other sign-in roads still work.
    });
    return () => {
      alive = false;
      unsubscribe?.();
    };
  }, [queryClient, runtime]);
}
