import { describe, expect, it, vi } from 'vitest';
import type { AuthService } from './auth-service';
import { browserHost } from '../host/testing/fake-host';
import { bearerTokenFunction, createAuthRuntime } from './service';
import { TEST_AUTH_CONFIG } from './testing/fake-auth-runtime';
import { createMemoryTokenPersistence } from './persistence';
import { MemoryStorage } from '../storage/sync-storage';

/** A service whose token expires in `secondsLeft`, judged by the real 120 s caller margin. */
function serviceWith(secondsLeft: number, refresh: () => Promise<unknown>) {
  let token = 'old';
  return {
    isTokenExpiringSoon: (margin: number) => secondsLeft <= margin,
    refreshTokens: vi.fn(async () => {
      await refresh();
      token = 'new';
    }),
    getAccessToken: () => token,
  };
}

describe('the bearer token of a platform call', () => {
  it.each([
    [90, 'new'],
    [120, 'new'],
    [121, 'old'],
  ])('with %i s left gives the %s token', async (secondsLeft, expected) => {
    const service = serviceWith(secondsLeft, async () => {});
    const token = bearerTokenFunction(async () => service as unknown as AuthService);
    expect(await token()).toBe(`${expected}`);
    expect(service.refreshTokens).toHaveBeenCalledTimes(expected === 'new' ? 1 : 0);
  });

  it('gives the token it has when the refresh fails', async () => {
    const service = serviceWith(90, async () => {
      throw new TypeError('Failed to fetch');
    });
    const token = bearerTokenFunction(async () => service as unknown as AuthService);
    expect(await token()).toBe('old');
  });
});

describe('createAuthRuntime', () => {
  it('creates one service for concurrent callers and tries again after a failed start', async () => {
    const initialize = vi
      .fn()
      .mockRejectedValueOnce(new Error('store not ready'))
      .mockResolvedValue(null);
    const createService = vi.fn(() => ({ initialize }) as unknown as AuthService);
    const runtime = createAuthRuntime({
      inDesktopHost: false,
      config: TEST_AUTH_CONFIG,
      deps: {
        tokenPersistence: createMemoryTokenPersistence(),
        signInStateStorage: new MemoryStorage(),
        hydrateSignInState: async () => {},
      },
      openInSystemBrowser: async () => {},
      loopback: browserHost().loopback,
      deepLinks: browserHost().deepLinks,
      createService,
    });
    await expect(runtime.getService()).rejects.toThrow('store not ready');
    const [a, b] = await Promise.all([runtime.getService(), runtime.getService()]);
    expect(a).toBe(b);
    expect(createService).toHaveBeenCalledTimes(2);
  });
});
