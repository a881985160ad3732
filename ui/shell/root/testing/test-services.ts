/**
 * Test support: the app services graph built with fakes in one call. Every call builds a fresh
 * graph (its own query cache, store, sign-in and platform), so nothing carries over between tests.
 */
import { createLocalChatStore } from '../../../chat';
import { QueryClient } from '@tanstack/react-query';
import { vi } from 'vitest';
import { fakeAuthRuntime } from '../../../auth/testing/fake-auth-runtime';
import { emptyLocalChatListing } from '../../../platform/queries/deps';
import { emptyLocalAgentRegistry } from '../../../platform/services/localAgents';
import { createFakePlatform, type FakeRoute } from '../../../platform/testing/fakePlatform';
import type { SettingsStorage } from '../../../settings';
import { browserHost } from '../../../host/testing/fake-host';
import type { JsonValue } from '../../../host/types';
import type { KeyValueStore, StoreHandle } from '../../../storage';
import type { AppServices } from '../app-services';

/** A store handle over a map in memory. */
export function memoryStoreHandle(initial: Record<string, JsonValue> = {}) {
  const data = new Map<string, JsonValue>(Object.entries(initial));
  const store: KeyValueStore = {
    get: async (key) => data.get(key),
    set: async (key, value) => {
      data.set(key, value);
    },
    delete: async (key) => data.delete(key),
  };
  const handle: StoreHandle = { getStore: async () => store };
  return { handle, data };
}

/** A settings storage over a map in memory. */
export function memorySettingsStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const storage: SettingsStorage = {
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => {
      data.set(key, value);
    },
  };
  return { storage, data };
}

/** A stand-in for the signed-in (or signed-out) sign-in service. */
export function fakeAuthService(signedIn: boolean) {
  return {
    initialize: vi.fn(async () => null),
    ensureValidAccessToken: vi.fn(async () => signedIn),
    isAuthenticated: vi.fn(() => signedIn),
    getUserProfile: vi.fn(() => (signedIn ? { sub: 'demo', name: 'Demo User' } : null)),
    getTokenData: vi.fn(() => (signedIn ? { accessToken: 'test-token' } : null)),
    getAccessToken: vi.fn(() => (signedIn ? 'test-token' : null)),
    completeLogin: vi.fn(async (_url: string) => ({ accessToken: 'test-token' })),
    prepareLogin: vi.fn(async () => ({ authorizationUrl: 'http://127.0.0.1:8800/oidc/auth' })),
    logout: vi.fn(async () => {}),
    onSessionEnded: vi.fn((_listener: () => void) => () => {}),
  };
}

export interface TestServicesOptions extends Partial<AppServices> {
  /** Whether the fake sign-in admits the user (default true). */
  signedIn?: boolean;
  /** Answers of the fake platform; by default every request fails naming its path. */
  platformRoute?: FakeRoute;
}

export function createTestServices(options: TestServicesOptions = {}) {
  const { signedIn = true, platformRoute, host = browserHost(), ...overrides } = options;
  const platform = createFakePlatform(
    platformRoute ??
      ((request) => {
        throw new Error(`The fake platform has no answer for ${request.method} ${request.url}`);
      }),
  );
  const authService = fakeAuthService(signedIn);
  const store = memoryStoreHandle();
  const settings = memorySettingsStorage();
  const chatValues = new Map<string, string>();
  const chatStoreBacking = {
    getItem: async (key: string) => chatValues.get(key) ?? null,
    setItem: async (key: string, value: string) => void chatValues.set(key, value),
  };
  const services: AppServices = {
    host,
    inDesktopHost: host.kind === 'desktop',
    chatStoreBacking,
    chatStore: createLocalChatStore(chatStoreBacking),
    appStore: store.handle,
    auth: fakeAuthRuntime(authService, {
      getBearerToken: async () => (signedIn ? 'test-token' : undefined),
    }),
    platform: platform.services,
    localAgents: emptyLocalAgentRegistry,
    localChats: emptyLocalChatListing,
    queryClient: new QueryClient({
      defaultOptions: { queries: { retry: false }, mutations: { retry: false } },
    }),
    settingsStorage: settings.storage,
    reportReady: vi.fn(async () => undefined),
    ...overrides,
  };
  return { services, authService, requests: platform.requests, store, settings };
}
