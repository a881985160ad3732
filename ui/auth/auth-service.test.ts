import { ErrorResponse } from 'oidc-client-ts';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthService, OPENING_REFRESH_FLAG, type AuthDeps } from './auth-service';
import type { OidcClientLike } from './oidc-flow';
import { normalizeLoadedAuth } from './token-record';
import type { AuthConfig } from './config';
import type { StoredRecord, TokenPersistence } from './persistence';
import { MemoryStorage, StoreBackedStorage } from '../storage/sync-storage';
import { removeFakeHost } from '../host/fake-host';
import { createStoreHandle } from '../storage/app-store';
import { fakeAppStoreHost } from '../storage/testing/fake-app-store-host';
import { createTokenPersistence } from './persistence';

const CONFIG: AuthConfig = {
  authority: 'http://127.0.0.1:8800/oidc',
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};
const T0 = Date.UTC(2026, 11, 15, 12, 0, 0);
const nowS = () => Math.floor(Date.now() / 1000);

/** Token persistence in memory that counts its saves. */
function memoryPersistence(initial: StoredRecord | null = null) {
  let record = initial;
  const persistence: TokenPersistence & {
    saves: (StoredRecord | null)[];
    current: () => StoredRecord | null;
  } = {
    saves: [],
    current: () => record,
    async load() {
      return record;
    },
    async save(next) {
      persistence.saves.push(next);
      record = next;
    },
  };
  return persistence;
}

function refreshAnswer(overrides: Record<string, unknown> = {}) {
  return {
    access_token: 'at-new',
    refresh_token: 'rt-new',
    id_token: 'id-new',
    expires_at: nowS() + 3600,
    token_type: 'Bearer',
    scope: 'openid profile',
    profile: { sub: 'u1', name: 'New' },
    ...overrides,
  };
}

function setup(stored: StoredRecord | null = null, deps: Partial<AuthDeps> = {}) {
  const tokenPersistence = memoryPersistence(stored);
  const oidc = {
    createSigninRequest: vi.fn(async () => ({ url: 'http://127.0.0.1:8800/oidc/auth?x=1' })),
    processSigninResponse: vi.fn(),
    useRefreshToken: vi.fn(async (_args: { state: Record<string, unknown> }) => refreshAnswer()),
    createSignoutRequest: vi.fn(async () => ({
      url: 'http://127.0.0.1:8800/oidc/session/end?id_token_hint=id-1',
    })),
  };
  const fullDeps: AuthDeps = {
    tokenPersistence,
    signInStateStorage: new MemoryStorage(),
    hydrateSignInState: vi.fn(async () => {}),
    ...deps,
  };
  const service = new AuthService(CONFIG, fullDeps, {
    createOidcClient: () => oidc as unknown as OidcClientLike,
    signInChecks: { provider: async () => {}, idToken: async () => {} },
  });
  return { service, oidc, tokenPersistence, deps: fullDeps };
}

const validRecord = (secondsLeft: number, extra: StoredRecord = {}): StoredRecord => ({
  accessToken: 'at-1',
  refreshToken: 'rt-1',
  idToken: 'id-1',
  expiresAt: nowS() + secondsLeft,
  tokenType: 'Bearer',
  scope: 'openid profile',
  profile: { sub: 'u1', name: 'Old' },
  ...extra,
});

beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  sessionStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('normalizeLoadedAuth', () => {
  it.each([
    [
      'camel-case record',
      { accessToken: 'a', refreshToken: 'r', expiresAt: 100, tokenType: 'Bearer' },
      { accessToken: 'a', refreshToken: 'r', expiresAt: 100, tokenType: 'Bearer' },
    ],
    [
      'snake-case with a numeric string expiry',
      { access_token: 'a', expires_at: '1700000000' },
      { accessToken: 'a', expiresAt: 1700000000 },
    ],
    [
      'only a refresh token',
      { accessToken: '', refreshToken: 'r' },
      { accessToken: '', refreshToken: 'r' },
    ],
    ['neither token', { accessToken: '', refreshToken: '' }, null],
    ['not an object', 'text', null],
    [
      'an expiry that is not a number',
      { accessToken: 'a', expiresAt: 'soon' },
      { accessToken: 'a' },
    ],
    ['NaN expiry', { accessToken: 'a', expiresAt: NaN }, { accessToken: 'a' }],
    [
      'non-string extras',
      { accessToken: 'a', idToken: 5, scope: [], tokenType: null },
      { accessToken: 'a' },
    ],
    [
      'profile kept as stored',
      { accessToken: 'a', profile: { sub: 's' } },
      { accessToken: 'a', profile: { sub: 's' } },
    ],
  ])('%s', (_name, stored, expected) => {
    expect(normalizeLoadedAuth(stored)).toEqual(expected);
  });
});

describe('initialize and the refresh schedule', () => {
  it('should refresh at once a token expiring in 30 s and schedule the next one 60 s before the new expiry', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(30));
    await service.initialize();
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    expect(tokenPersistence.current()).toMatchObject({
      accessToken: 'at-new',
      refreshToken: 'rt-new',
    });

    // New expiry is an hour away: the timer fires at 3540 s, not before.
    await vi.advanceTimersByTimeAsync(3539_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(2);
  });

  // Two rules meet here: the start-up and timer refresh 60 s before expiry, a platform caller
  // 120 s before. A token with 90 s left is renewed for a caller but not at start.
  it.each([
    [59, true, true],
    [60, true, true],
    [61, false, true],
    [90, false, true],
    [120, false, true],
    [121, false, false],
  ])(
    'with %i s left: refresh at start %s, refresh before a platform call %s',
    async (secondsLeft, atStart, forCaller) => {
      const { service, oidc } = setup(validRecord(secondsLeft));
      sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
      await service.initialize();
      expect(oidc.useRefreshToken).toHaveBeenCalledTimes(atStart ? 1 : 0);

      const fresh = setup(validRecord(secondsLeft));
      await fresh.service.loadTokenData();
      expect(await fresh.service.ensureValidAccessToken()).toBe(true);
      expect(fresh.oidc.useRefreshToken).toHaveBeenCalledTimes(forCaller ? 1 : 0);
    },
  );

  it('should let a caller use a token without a refresh token until it expires', async () => {
    const { service, oidc } = setup(validRecord(90, { refreshToken: undefined }));
    await service.loadTokenData();
    expect(await service.ensureValidAccessToken()).toBe(true);
    expect(oidc.useRefreshToken).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(90_000);
    expect(await service.ensureValidAccessToken()).toBe(false);
  });

  it('should schedule the refresh of a 90 s token 30 s ahead, not at once', async () => {
    const { service, oidc } = setup(validRecord(90));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(oidc.useRefreshToken).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  // A timer cannot wait longer than 2^31 - 1 ms (about 24.8 days): a longer wait would fire at once.
  it('should wait out a token valid for 30 days in steps and refresh it 60 s before its expiry', async () => {
    const days30 = 30 * 24 * 3600;
    const { service, oidc } = setup(validRecord(days30));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    // Reading the record waits for a refresh under way (the provider client loads first).
    await vi.advanceTimersByTimeAsync((days30 - 61) * 1000);
    await service.loadTokenData();
    expect(oidc.useRefreshToken).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(2_000);
    await service.loadTokenData();
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  it('should renew once per page session even when the token is valid for an hour', async () => {
    const first = setup(validRecord(3600));
    await first.service.initialize();
    expect(first.oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem(OPENING_REFRESH_FLAG)).toBe('1');

    // A reload in the same page session: the flag is there, so no refresh.
    const reload = setup(validRecord(3600));
    expect(await reload.service.initialize()).toMatchObject({ accessToken: 'at-1' });
    expect(reload.oidc.useRefreshToken).not.toHaveBeenCalled();
  });

  it('should refresh at once a record holding only a refresh token', async () => {
    const { service, oidc } = setup({ accessToken: '', refreshToken: 'rt-1' });
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    expect(service.isAuthenticated()).toBe(true);
  });

  it('should treat a record with neither token as signed out and leave it until the next save', async () => {
    const { service, tokenPersistence } = setup({ accessToken: '', refreshToken: '' });
    expect(await service.initialize()).toBeNull();
    expect(tokenPersistence.saves).toEqual([]);
  });

  it('should delete an expired record that has no refresh token', async () => {
    const { service, tokenPersistence } = setup({ accessToken: 'at', expiresAt: nowS() - 5 });
    expect(await service.initialize()).toBeNull();
    expect(tokenPersistence.current()).toBeNull();
  });
});

describe('refresh failures', () => {
  it('should sign out on a dead grant', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    const ended = vi.fn();
    service.onSessionEnded(ended);
    oidc.useRefreshToken.mockRejectedValue(
      new ErrorResponse({ error: 'invalid_grant', error_description: 'grant request is invalid' }),
    );

    await expect(service.refreshTokens()).rejects.toMatchObject({ error: 'invalid_grant' });
    expect(ended).toHaveBeenCalledTimes(1);
    expect(tokenPersistence.current()).toBeNull();
    expect(service.getAccessToken()).toBeNull();
    expect(await service.ensureValidAccessToken()).toBe(false);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  it('should keep the record on a network failure and retry every 15 s until it works', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    oidc.useRefreshToken
      .mockRejectedValueOnce(new TypeError('Failed to fetch'))
      .mockRejectedValueOnce(new Error('Bad Gateway (502)'));

    const ended = vi.fn();
    service.onSessionEnded(ended);
    await expect(service.refreshTokens()).rejects.toThrow('Failed to fetch');
    expect(ended).not.toHaveBeenCalled();
    expect(tokenPersistence.current()).toMatchObject({ refreshToken: 'rt-1' });
    await vi.advanceTimersByTimeAsync(14_999);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(2); // fails again: 502
    await vi.advanceTimersByTimeAsync(15_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(3);
    expect(service.getAccessToken()).toBe('at-new');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(3);
  });

  it('should drop the retry once a refresh meanwhile succeeds', async () => {
    const { service, oidc } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    oidc.useRefreshToken.mockRejectedValueOnce(new TypeError('Failed to fetch'));
    await expect(service.refreshTokens()).rejects.toThrow('Failed to fetch');
    await vi.advanceTimersByTimeAsync(5_000);
    await service.refreshTokens();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(2);
  });

  it('should tell a caller at once when a dead grant ended the session, without further attempts', async () => {
    const { service, oidc } = setup(validRecord(30));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    oidc.useRefreshToken.mockRejectedValue(new ErrorResponse({ error: 'invalid_grant' }));
    let result: boolean | undefined;
    await service.loadTokenData();
    void service.ensureValidAccessToken().then((valid) => (result = valid));
    await vi.advanceTimersByTimeAsync(0);
    expect(result).toBe(false);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  it('should give up validation after three attempts at 0, 500 and 2000 ms on transient failures', async () => {
    const { service, oidc } = setup(validRecord(-10));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    oidc.useRefreshToken.mockRejectedValue(new TypeError('Failed to fetch'));
    await service.initialize(); // one failed attempt; expired but renewable
    oidc.useRefreshToken.mockClear();

    let result: boolean | undefined;
    void service.ensureValidAccessToken().then((r) => (result = r));
    await vi.advanceTimersByTimeAsync(0);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(2000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(3);
    expect(result).toBe(false);
  });
});

describe('renewed tokens on disk', () => {
  afterEach(removeFakeHost);

  /** The token record as the app store file on disk holds it, read back as the app reads it. */
  const recordOnDisk = async (saved: (key: string) => unknown) => {
    const text = saved('zentrova.auth.tokens');
    return typeof text === 'string' ? (JSON.parse(atob(text.slice(2))) as StoredRecord) : null;
  };

  // The provider rotates the refresh token with every renewal: the old one is spent. Until the
  // new set is on disk, a kill of the app would leave only the spent one, and presenting it at the
  // next start ends the whole grant. So nothing gets the renewed tokens before the file holds them.
  it('should hand out renewed tokens only once the app store file on disk holds them', async () => {
    const store = fakeAppStoreHost();
    const persistence = createTokenPersistence(createStoreHandle('zentrova.app.json'));
    await persistence.save(validRecord(100));
    const { service, oidc } = setup(null, { tokenPersistence: persistence });
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    expect(await recordOnDisk(store.saved)).toMatchObject({ refreshToken: 'rt-1' });

    let writeFile!: () => void;
    store.host.handle({
      'store.save': (args) =>
        new Promise((resolve) => {
          writeFile = () => {
            store.disk.set(args.path as string, new Map(store.files.get(args.path as string)));
            resolve(null);
          };
        }),
    });
    let handedOut = false;
    const renewed = service.refreshTokens().then((tokens) => {
      handedOut = true;
      return tokens;
    });
    const valid = service.ensureValidAccessToken();
    await vi.waitFor(() => expect(writeFile).toBeTypeOf('function'));
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    expect(handedOut).toBe(false);
    expect(await recordOnDisk(store.saved)).toMatchObject({ refreshToken: 'rt-1' });

    writeFile();
    expect(await renewed).toMatchObject({ accessToken: 'at-new', refreshToken: 'rt-new' });
    expect(await valid).toBe(true);
    expect(await recordOnDisk(store.saved)).toMatchObject({
      accessToken: 'at-new',
      refreshToken: 'rt-new',
    });
  });
});

describe('refreshTokens', () => {
  it('should run one refresh for three concurrent callers', async () => {
    const { service, oidc } = setup(validRecord(100));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    let release!: () => void;
    oidc.useRefreshToken.mockImplementationOnce(
      () =>
        new Promise(
          (resolve) => (release = () => resolve(refreshAnswer({ access_token: 'shared' }))),
        ),
    );
    const calls = [
      service.refreshTokens(),
      service.refreshTokens(),
      service.ensureValidAccessToken(),
    ];
    // The protocol library loads on first use, so the grant request goes out a few turns later.
    await vi.waitFor(() => expect(oidc.useRefreshToken).toHaveBeenCalled());
    release();
    const [a, b, valid] = await Promise.all(calls);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
    expect(a).toEqual(b);
    expect(valid).toBe(true);
    expect(service.getAccessToken()).toBe('shared');
  });

  it('should keep the old refresh token, ID token and profile when the answer lacks them', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    oidc.useRefreshToken.mockResolvedValueOnce(
      refreshAnswer({ refresh_token: undefined, id_token: undefined, profile: undefined }),
    );
    await service.refreshTokens();
    expect(tokenPersistence.current()).toMatchObject({
      accessToken: 'at-new',
      refreshToken: 'rt-1',
      idToken: 'id-1',
      profile: { sub: 'u1', name: 'Old' },
    });
    expect(oidc.useRefreshToken.mock.calls[0]![0]).toMatchObject({
      state: { refresh_token: 'rt-1', id_token: 'id-1', profile: { sub: 'u1', name: 'Old' } },
    });
  });

  it('should fail without a refresh token', async () => {
    const { service } = setup({ accessToken: 'at', expiresAt: nowS() + 3600 });
    await service.initialize();
    await expect(service.refreshTokens()).rejects.toThrow(
      'No refresh token. Please sign in again.',
    );
  });

  it('should not store a record again when a refresh finishes after sign-out', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    let release!: () => void;
    oidc.useRefreshToken.mockImplementationOnce(
      () => new Promise((resolve) => (release = () => resolve(refreshAnswer()))),
    );
    const late = service.refreshTokens();
    await service.logout();
    release();
    await expect(late).rejects.toThrow('The session ended');
    expect(tokenPersistence.current()).toBeNull();
    expect(service.getAccessToken()).toBeNull();
    await vi.advanceTimersByTimeAsync(4000_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  // The provider rotates the refresh token: two refreshes at once would spend it twice and end
  // the new session. A refresh of the old session that settles late must not free the slot.
  it('should keep one refresh at a time in a new session while one of the old session still runs', async () => {
    const { service, oidc } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    const answers: (() => void)[] = [];
    oidc.useRefreshToken.mockImplementation(
      () => new Promise((resolve) => answers.push(() => resolve(refreshAnswer()))),
    );
    const old = service.refreshTokens();
    await service.logout();
    oidc.processSigninResponse.mockResolvedValue({
      access_token: 'at-2',
      refresh_token: 'rt-2',
      id_token: 'idt-2',
      expires_at: nowS() + 3600,
      token_type: '',
      scope: 'openid profile',
      profile: { sub: 'u1' },
    });
    await service.completeLogin('/callback?code=c&state=s1');
    const renewal = service.refreshTokens();
    answers[0]!();
    await expect(old).rejects.toThrow('The session ended');
    const joined = service.refreshTokens();
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(2);
    answers[1]!();
    expect(await joined).toEqual(await renewal);
  });
});

describe('sign-in', () => {
  it('should sign out locally, create the request and flush the pending record before returning', async () => {
    const order: string[] = [];
    const storage = new StoreBackedStorage({
      load: async () => ({}),
      save: async () => {
        order.push('flush');
      },
    });
    const { service, oidc, tokenPersistence } = setup(validRecord(3600), {
      signInStateStorage: storage,
    });
    oidc.createSigninRequest.mockImplementation(async () => {
      order.push('request');
      storage.setItem('oidc.s1', '{"code_verifier":"v"}');
      return { url: 'http://idp/auth?state=s1' };
    });
    await service.loadTokenData();
    expect(await service.prepareLogin()).toEqual({ authorizationUrl: 'http://idp/auth?state=s1' });
    expect(order).toEqual(['request', 'flush']);
    expect(tokenPersistence.current()).toBeNull();
    expect(storage.saveTimer).toBeNull();
  });

  it('should stop when the signal is already cancelled', async () => {
    const { service, oidc } = setup();
    const controller = new AbortController();
    controller.abort();
    await expect(service.prepareLogin({ signal: controller.signal })).rejects.toThrow();
    expect(oidc.createSigninRequest).not.toHaveBeenCalled();
  });

  it.each([
    ['http://localhost:8877/callback?error=access_denied&state=s', 'OAuth error: access_denied'],
    [
      '/callback?error=access_denied&error_description=User%20said%20no',
      'OAuth error: User said no',
    ],
  ])('should report the provider error of %s', async (url, message) => {
    const { service, oidc } = setup();
    await expect(service.completeLogin(url)).rejects.toThrow(message);
    expect(oidc.processSigninResponse).not.toHaveBeenCalled();
  });

  it('should store the tokens of a completed sign-in and clear the pending records', async () => {
    const { service, oidc, tokenPersistence, deps } = setup();
    deps.signInStateStorage.setItem('oidc.s1', 'pending');
    oidc.processSigninResponse.mockResolvedValue({
      access_token: 'at',
      refresh_token: 'rt',
      id_token: 'idt',
      expires_at: nowS() + 300,
      token_type: '',
      scope: 'openid profile',
      profile: { sub: 'u1' },
    });
    const data = await service.completeLogin('/callback?code=c&state=s1');
    expect(oidc.processSigninResponse).toHaveBeenCalledWith(
      'http://localhost:8877/callback?code=c&state=s1',
    );
    expect(deps.hydrateSignInState).toHaveBeenCalled();
    expect(data).toMatchObject({ accessToken: 'at', tokenType: 'Bearer', profile: { sub: 'u1' } });
    expect(tokenPersistence.current()).toEqual({
      accessToken: 'at',
      refreshToken: 'rt',
      idToken: 'idt',
      expiresAt: nowS() + 300,
      tokenType: 'Bearer',
      scope: 'openid profile',
      profile: { sub: 'u1' },
    });
    expect(deps.signInStateStorage.length).toBe(0);
    await vi.advanceTimersByTimeAsync(240_000);
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });
});

describe('logout', () => {
  it('should clear everything, open the end-session page inside the host and pause 1.5 s', async () => {
    const openExternalUrl = vi.fn(async () => {});
    const { service, oidc, tokenPersistence } = setup(validRecord(3600), { openExternalUrl });
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    let done = false;
    void service.logout().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(tokenPersistence.current()).toBeNull();
    expect(oidc.createSignoutRequest).toHaveBeenCalledWith({
      id_token_hint: 'id-1',
      post_logout_redirect_uri: 'http://localhost:8877/callback',
    });
    expect(openExternalUrl).toHaveBeenCalledWith(
      'http://127.0.0.1:8800/oidc/session/end?id_token_hint=id-1',
    );
    await vi.advanceTimersByTimeAsync(1_499);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });

  it('should keep the local sign-out when the end-session page cannot be built', async () => {
    const openExternalUrl = vi.fn(async () => {});
    const { service, oidc, tokenPersistence } = setup(validRecord(3600), { openExternalUrl });
    await service.loadTokenData();
    oidc.createSignoutRequest.mockRejectedValue(new Error('No end session endpoint'));
    expect(await service.logout()).toEqual({ platformSessionMayBeOpen: true });
    expect(tokenPersistence.current()).toBeNull();
    expect(openExternalUrl).not.toHaveBeenCalled();
  });

  it('should report a platform session that may be open when the browser cannot be started, and not before', async () => {
    const openExternalUrl = vi.fn(async () => {
      throw new Error('Could not open http://127.0.0.1:8800/oidc/session/end: no handler');
    });
    const { service, tokenPersistence } = setup(validRecord(3600), { openExternalUrl });
    await service.loadTokenData();
    expect(await service.logout()).toEqual({ platformSessionMayBeOpen: true });
    expect(tokenPersistence.current()).toBeNull();
    // Signed out already: no ID token, nothing to end on the platform, nothing to report.
    expect(await service.logout()).toEqual({ platformSessionMayBeOpen: false });
  });

  it('should delete the stored record even when the sign-in state cannot be cleared', async () => {
    const { service, tokenPersistence, deps } = setup(validRecord(3600));
    await service.loadTokenData();
    vi.spyOn(deps.signInStateStorage, 'clear').mockImplementation(() => {
      throw new Error('storage gone');
    });
    await service.logout();
    expect(tokenPersistence.current()).toBeNull();
  });

  it('should end with an abort error when cancelled during the pause', async () => {
    const { service } = setup(validRecord(3600), { openExternalUrl: async () => {} });
    await service.loadTokenData();
    const controller = new AbortController();
    const result = service.logout({ signal: controller.signal }).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(100);
    controller.abort();
    expect(await result).toMatchObject({ name: 'AbortError' });
  });
});

describe('reading the stored record while a refresh runs', () => {
  it('should not bring back a rotated refresh token', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    let release!: () => void;
    oidc.useRefreshToken.mockImplementationOnce(
      () => new Promise((resolve) => (release = () => resolve(refreshAnswer()))),
    );
    const refresh = service.refreshTokens();
    const reinitialised = service.initialize(); // e.g. the window became visible again
    await vi.waitFor(() => expect(oidc.useRefreshToken).toHaveBeenCalled());
    release();
    await refresh;
    expect(await reinitialised).toMatchObject({ refreshToken: 'rt-new' });
    expect(tokenPersistence.current()).toMatchObject({ refreshToken: 'rt-new' });
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });

  it('should keep the newer tokens when the store read finishes after a refresh', async () => {
    const { service, oidc, tokenPersistence } = setup(validRecord(3600));
    sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
    await service.initialize();
    // The next read of the store is slow and answers the record as it was before the refresh.
    const stale = tokenPersistence.current();
    let finishRead!: () => void;
    tokenPersistence.load = () => new Promise((resolve) => (finishRead = () => resolve(stale)));

    const reading = service.loadTokenData();
    await vi.advanceTimersByTimeAsync(0);
    await service.refreshTokens();
    expect(service.getTokenData()).toMatchObject({ refreshToken: 'rt-new' });
    finishRead();

    expect(await reading).toBe(true);
    expect(service.getTokenData()).toMatchObject({ accessToken: 'at-new', refreshToken: 'rt-new' });
    expect(tokenPersistence.current()).toMatchObject({ refreshToken: 'rt-new' });
    expect(oidc.useRefreshToken).toHaveBeenCalledTimes(1);
  });
});
