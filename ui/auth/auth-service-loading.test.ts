import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthService } from './auth-service';
import { REFRESH_RETRY_MS } from './refresh-scheduler';
import type { AuthConfig } from './config';
import type { StoredRecord } from './persistence';
import { MemoryStorage } from '../storage/sync-storage';

// The protocol library loads on demand; here its chunk cannot be fetched (a broken install, a gone
// file): every step that needs it fails saying so, and nothing else breaks.
vi.mock('oidc-client-ts', () => {
  throw new Error('Importing a module script failed.');
});

const CONFIG: AuthConfig = {
  authority: 'http://127.0.0.1:8800/oidc',
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};

function serviceWith(record: StoredRecord | null) {
  const createOidcClient = vi.fn();
  const service = new AuthService(
    CONFIG,
    {
      tokenPersistence: { load: async () => record, save: async () => {} },
      signInStateStorage: new MemoryStorage(),
      hydrateSignInState: async () => {},
    },
    { createOidcClient, signInChecks: { provider: async () => {}, idToken: async () => {} } },
  );
  return { service, createOidcClient };
}

afterEach(() => vi.useRealTimers());

describe('the sign-in library failing to load', () => {
  it('fails a sign-in with a text that names the load', async () => {
    const { service, createOidcClient } = serviceWith(null);
    await expect(service.prepareLogin()).rejects.toThrow(
      /^The sign-in code could not be loaded \(.+\)\. Try again\.$/,
    );
    expect(createOidcClient).not.toHaveBeenCalled();
  });

  it('keeps the stored session and tries the refresh again later', async () => {
    vi.useFakeTimers();
    const record = {
      accessToken: 'at-1',
      refreshToken: 'rt-1',
      expiresAt: Math.floor(Date.now() / 1000) + 30,
    };
    const { service } = serviceWith(record);
    await service.loadTokenData();
    await expect(service.refreshTokens()).rejects.toThrow(/could not be loaded/);
    // Not a refused grant: the tokens stay, and a retry is due.
    expect(service.getAccessToken()).toBe('at-1');
    expect(vi.getTimerCount()).toBeGreaterThan(0);
    // The retry meets the same failure and leaves the session as it was.
    await vi.advanceTimersByTimeAsync(REFRESH_RETRY_MS);
    expect(service.getAccessToken()).toBe('at-1');
  });
});
