/**
 * The composition root: the one place that gets the page's host (`detectHost`: the desktop host,
 * or the plain browser's for `make dev`) and builds everything the screens use from it. Modules
 * below take the host's facilities they need as arguments or from the contexts
 * `AppServicesProvider` fills; none imports `ui/host`, picks a transport or creates a service when
 * it is imported.
 *
 *   host ─┬─ app store handle ─┬─ sign-in runtime (AuthService, bearer token; protection,
 *         │                    │   loopback receiver, deep links, opener)
 *         │                    └─ settings storage
 *         └─ host fetch ─── REST clients (token injected) ─── platform services
 *                                                               └─ query dependencies
 */
import type { QueryClient } from '@tanstack/react-query';
import {
  AUTH_CONFIG,
  createAuthDeps,
  createAuthRuntime,
  pageOrigin,
  resolveAuthConfig,
  type AuthRuntime,
} from '../../auth';
import { detectHost, type Host } from '../../host';
import { createLocalChatStore, type ChatStoreBacking, type LocalChatStore } from '../../chat';
import type { LocalChatListing } from '../../platform/queries/deps';
import { createQueryClient } from '../../platform/queryClient';
import { createPlatformServices, type PlatformServices } from '../../platform/services';
import { lazyPlatformClients } from '../../platform/services/lazyClients';
import {
  emptyLocalAgentRegistry,
  type LocalAgentRegistry,
} from '../../platform/services/localAgents';
import { browserSettingsStorage, type SettingsStorage } from '../../settings';
import {
  APP_STORE_FILE,
  createStoreHandle,
  createStoreStorageAdapter,
  hostStoreOpener,
} from '../../storage';
import type { StoreHandle } from '../../storage';
import type { ImageLoader } from '../../kit';
import { createHostImageLoader } from './image-loader';

/** Where the page runs, read once at start-up. */
export interface AppEnvironment {
  /** The page's host: the desktop host's facilities, or the plain browser's. */
  host: Host;
  /** The page's address: picks the console base and the browser sign-in return page. */
  location?: Pick<Location, 'protocol' | 'hostname'>;
}

export interface AppServices {
  /** The page's host, handed down to the layers below (each takes the facilities it needs). */
  readonly host: Host;
  /** Whether that host is the desktop app's (`host.kind`), for the screens that differ there. */
  readonly inDesktopHost: boolean;
  /** The app store file (tokens, sign-in state, settings, chats inside the desktop host). */
  readonly appStore: StoreHandle;
  /** The sign-in: `AuthService`, the bearer token function, the sign-in roads' surroundings. */
  readonly auth: AuthRuntime;
  /** The platform operations on the three REST clients. */
  readonly platform: PlatformServices;
  /** Agents run on this machine (none until they are built). */
  readonly localAgents: LocalAgentRegistry;
  /** The device chat store's listing side, as the queries see it. */
  readonly localChats: LocalChatListing;
  /** The one query cache of the page. */
  readonly queryClient: QueryClient;
  readonly settingsStorage: SettingsStorage;
  /** The device chat store: chat records under "zentrova.chats" of the app store. */
  readonly chatStore: LocalChatStore;
  /** Where the chat store keeps its values (the app store in the host, the page's local storage outside). */
  readonly chatStoreBacking: ChatStoreBacking;
  /** Tells the desktop host the interface is on screen (nothing outside the host). */
  reportReady(): Promise<unknown>;
  /** Where pictures come from inside the desktop host (outside it, from their URLs). */
  readonly imageLoader?: ImageLoader;
  /** The fetch calls to agents go through; the web view's own when absent. */
  readonly agentFetch?: typeof fetch;
}

/** Reads the environment of this page: its host, and its address. */
export async function detectEnvironment(): Promise<AppEnvironment> {
  return {
    host: await detectHost(),
    location: typeof window === 'undefined' ? undefined : window.location,
  };
}

/** Outside the desktop host the chats live in the page's local storage. */
function browserChatStoreBacking(): ChatStoreBacking {
  return {
    async getItem(key) {
      return typeof localStorage === 'undefined' ? null : localStorage.getItem(key);
    },
    async setItem(key, value) {
      if (typeof localStorage !== 'undefined') localStorage.setItem(key, value);
    },
  };
}

export function createAppServices(environment: AppEnvironment): AppServices {
  const { host } = environment;
  const inDesktopHost = host.kind === 'desktop';
  const appStore = createStoreHandle(APP_STORE_FILE, hostStoreOpener(host.store));
  const openInSystemBrowser = (url: string) => host.opener.openUrl(url);

  const auth = createAuthRuntime({
    inDesktopHost,
    config: resolveAuthConfig(AUTH_CONFIG, {
      inDesktopHost: () => inDesktopHost,
      origin: pageOrigin,
    }),
    deps: createAuthDeps({
      inDesktopHost,
      appStore,
      protection: host.protection,
      openInSystemBrowser,
    }),
    openInSystemBrowser,
    loopback: host.loopback,
    deepLinks: host.deepLinks,
  });

  // The REST layer loads with the first platform request; the login screen makes none.
  const rest = lazyPlatformClients(async () => {
    const { createRestClients, resolveConsoleBase } = await import('../../platform/rest');
    return createRestClients({
      getToken: auth.getBearerToken,
      hostFetch: host.http?.fetchAsResponse,
      consoleBase: resolveConsoleBase(inDesktopHost, environment.location),
    });
  });

  const chatStoreBacking: ChatStoreBacking = inDesktopHost
    ? createStoreStorageAdapter(appStore)
    : browserChatStoreBacking();
  const chatStore = createLocalChatStore(chatStoreBacking);

  return {
    host,
    inDesktopHost,
    appStore,
    chatStore,
    chatStoreBacking,
    auth,
    platform: createPlatformServices(rest),
    localAgents: emptyLocalAgentRegistry,
    localChats: chatStore,
    queryClient: createQueryClient(),
    settingsStorage: inDesktopHost ? createStoreStorageAdapter(appStore) : browserSettingsStorage(),
    reportReady: () => host.app.ready(),
    ...(host.http ? { imageLoader: createHostImageLoader(host.http) } : {}),
  };
}
