/**
 * The shared `AuthService` and the token function that every platform caller uses.
 */
import { isDesktopHost } from '../host/bridge';
import { openUrl } from '../host/opener';
import { APP_STORE_FILE } from './app-store';
import { AuthService, CALLER_MARGIN_SECONDS, type AuthDeps } from './auth-service';
import { AUTH_CONFIG, resolveAuthConfig } from './config';
import {
  createMemoryTokenPersistence,
  createSignInStatePersistence,
  createTokenPersistence,
} from './persistence';
import { StoreBackedStorage, createBrowserSignInStorage } from './signin-storage';

/** Opens a URL with the system's default handler (the system browser for http and https). */
export async function openInSystemBrowser(url: string): Promise<void> {
  await openUrl(url);
}

function insideHost(): boolean {
  try {
    return isDesktopHost();
  } catch {
    return false;
  }
}

export function createAuthDeps(inHost: boolean = insideHost()): AuthDeps {
  if (inHost) {
    const storage = new StoreBackedStorage(createSignInStatePersistence(APP_STORE_FILE));
    return {
      tokenPersistence: createTokenPersistence(APP_STORE_FILE),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
      openExternalUrl: openInSystemBrowser,
    };
  }
  return {
    tokenPersistence: createMemoryTokenPersistence(),
    signInStateStorage: createBrowserSignInStorage(),
    // Browser storage is read directly, so there is nothing to reload.
    hydrateSignInState: async () => {},
  };
}

let creation: Promise<AuthService> | null = null;

/** The process-wide service, created and initialised once; concurrent first callers share it. */
export function getAuthService(): Promise<AuthService> {
  if (!creation) {
    const pending = (async () => {
      const service = new AuthService(resolveAuthConfig(AUTH_CONFIG), createAuthDeps());
      await service.initialize();
      return service;
    })();
    creation = pending;
    // A failed creation (the store unreadable at the worst moment) is tried again by the next caller.
    pending.catch(() => {
      if (creation === pending) creation = null;
    });
  }
  return creation;
}

/** For tests: forget the shared service. */
export function resetAuthServiceForTests(): void {
  creation = null;
}

/**
 * The bearer token for a platform call: refreshes first when the token expires within 120 s
 * (a failed refresh is ignored; the platform's answer decides), then gives the current token.
 */
export async function getBearerToken(): Promise<string | undefined> {
  const service = await getAuthService();
  if (service.isTokenExpiringSoon(CALLER_MARGIN_SECONDS)) {
    try {
      await service.refreshTokens();
    } catch {
      // Use whatever token is left.
    }
  }
  return service.getAccessToken() ?? undefined;
}
