/**
 * The sign-in runtime of one page: the `AuthService` (created and initialised on first use), the
 * bearer token function every platform caller uses, and what the sign-in roads need to know about
 * their surroundings. The composition root builds it once and hands it down through
 * `AuthRuntimeProvider`; nothing here decides by itself whether the page runs in the desktop host.
 */
import { AuthService, type AuthDeps } from './auth-service';
import { CALLER_MARGIN_SECONDS } from './refresh-scheduler';
import type { AuthConfig } from './config';
import {
  createMemoryTokenPersistence,
  createSignInStatePersistence,
  createTokenPersistence,
} from './persistence';
import { createBrowserSignInStorage } from './signin-storage';
import { StoreBackedStorage } from '../storage/sync-storage';
import type { StoreHandle } from '../storage/app-store';
import type { DeepLinkFacility, LoopbackFacility, ProtectionFacility } from '../host/types';

export interface AuthRuntime {
  /** Whether the page runs inside the desktop host, as decided by the composition root. */
  readonly inDesktopHost: boolean;
  /** The resolved sign-in configuration. */
  readonly config: AuthConfig;
  /** The page's service, created and initialised once; concurrent first callers share it. */
  getService(): Promise<AuthService>;
  /**
   * The bearer token for a platform call: refreshes first when the token expires within 120 s
   * (a failed refresh is ignored; the platform's answer decides), then gives the current token.
   */
  getBearerToken(): Promise<string | undefined>;
  /** Opens a URL with the system's default handler (the system browser for http and https). */
  openInSystemBrowser(url: string): Promise<void>;
  /** The host's one-shot receiver of the sign-in redirect on a loopback port. */
  readonly loopback: LoopbackFacility;
  /** Sign-in returns that arrive as links of the app's own scheme. */
  readonly deepLinks: DeepLinkFacility;
  /**
   * Sign-in roads that run once at a time in this page, and the cancel of the loopback road's wait
   * while it runs.
   */
  readonly running: { loopback: boolean; deepLink: boolean; cancelLoopback?: () => void };
}

export interface AuthRuntimeOptions {
  inDesktopHost: boolean;
  config: AuthConfig;
  deps: AuthDeps;
  openInSystemBrowser(url: string): Promise<void>;
  loopback: LoopbackFacility;
  deepLinks: DeepLinkFacility;
  /** Builds the service; tests hand in one with a stand-in OpenID Connect client. */
  createService?: (config: AuthConfig, deps: AuthDeps) => AuthService;
}

/**
 * What the service keeps and where: inside the host the token record (protected) and the pending
 * sign-in state go to the app store file; in a browser the tokens stay in this page's memory and
 * the pending state in browser storage.
 */
export function createAuthDeps(options: {
  inDesktopHost: boolean;
  appStore: StoreHandle;
  /** The host's data protection, for the records written to the app store. */
  protection: ProtectionFacility;
  openInSystemBrowser(url: string): Promise<void>;
}): AuthDeps {
  if (options.inDesktopHost) {
    const { appStore, protection } = options;
    const storage = new StoreBackedStorage(createSignInStatePersistence(appStore, protection));
    return {
      tokenPersistence: createTokenPersistence(appStore, protection),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
      openExternalUrl: options.openInSystemBrowser,
    };
  }
  return {
    tokenPersistence: createMemoryTokenPersistence(),
    signInStateStorage: createBrowserSignInStorage(),
    // Browser storage is read directly, so there is nothing to reload.
    hydrateSignInState: async () => {},
  };
}

/** The bearer token function over `getService` (see `AuthRuntime.getBearerToken`). */
export function bearerTokenFunction(
  getService: () => Promise<AuthService>,
): () => Promise<string | undefined> {
  return async () => {
    const service = await getService();
    if (service.isTokenExpiringSoon(CALLER_MARGIN_SECONDS)) {
      try {
        await service.refreshTokens();
      } catch {
        // Use whatever token is left.
      }
    }
    return service.getAccessToken() ?? undefined;
  };
}

export function createAuthRuntime(options: AuthRuntimeOptions): AuthRuntime {
  const build = options.createService ?? ((config, deps) => new AuthService(config, deps));
  let creation: Promise<AuthService> | null = null;
  const getService = (): Promise<AuthService> => {
    if (!creation) {
      const pending = (async () => {
        const service = build(options.config, options.deps);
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
  };
  return {
    inDesktopHost: options.inDesktopHost,
    config: options.config,
    getService,
    getBearerToken: bearerTokenFunction(getService),
    openInSystemBrowser: options.openInSystemBrowser,
    loopback: options.loopback,
    deepLinks: options.deepLinks,
    running: { loopback: false, deepLink: false },
  };
}
