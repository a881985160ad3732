/**
 * Completes a sign-in whose redirect came back as a "zentrova://oauth?code=…" deep link: the URLs
 * the app was started with, and those that a second start forwards while it runs.
 */
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { isDesktopHost } from '../host/bridge';
import { getCurrentDeepLinks, onDeepLink } from '../host/deep-link';
import { loginErrorRoute, returnDuplicateKey } from './AuthGate';
import { getAuthService } from './service';
import { AUTH_SESSION_QUERY_KEY, reloadAt } from './session';

let deepLinkSignInRunning = false;

function duplicateKeyOf(url: string): string | null {
  try {
    return returnDuplicateKey(new URL(url).searchParams);
  } catch {
    return null;
  }
}

export async function handleDeepLinks(urls: unknown, queryClient: QueryClient): Promise<void> {
  if (deepLinkSignInRunning || !Array.isArray(urls)) return;
  const url = urls.find(
    (item): item is string =>
      typeof item === 'string' && (item.includes('code=') || item.includes('error=')),
  );
  if (url === undefined) return;
  // The host keeps the start-up URLs for the whole run, so every page load sees them again; a
  // return already completed in this page session is not exchanged a second time.
  const key = duplicateKeyOf(url);
  if (key && sessionStorage.getItem(key) !== null) return;
  deepLinkSignInRunning = true;
  let target: string;
  try {
    const service = await getAuthService();
    await service.completeLogin(url);
    await queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
    target = '/';
  } catch (error) {
    target = loginErrorRoute(
      error instanceof Error && error.message ? error.message : 'Sign-in failed',
    );
  } finally {
    deepLinkSignInRunning = false;
    // Failed links are marked too: the login page's next sign-in reloads "/" in this same run,
    // where the failing start-up link would otherwise be tried again and again.
    if (key) sessionStorage.setItem(key, '1');
  }
  reloadAt(target);
}

export function useDeepLinkSignIn(): void {
  const queryClient = useQueryClient();
  useEffect(() => {
    let inHost = false;
    try {
      inHost = isDesktopHost();
    } catch {
      inHost = false;
    }
    if (!inHost) return;
    let alive = true;
    let unsubscribe: (() => void) | undefined;
    (async () => {
      const current = await getCurrentDeepLinks();
      if (Array.isArray(current) && current.length > 0) void handleDeepLinks(current, queryClient);
      if (!alive) return;
      unsubscribe = onDeepLink((urls) => void handleDeepLinks(urls, queryClient));
    })().catch(() => {
      // Without deep links the other sign-in roads still work.
    });
    return () => {
      alive = false;
      unsubscribe?.();
    };
  }, [queryClient]);
}
