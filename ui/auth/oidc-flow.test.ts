import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthService, type AuthDeps } from './auth-service';
import { createMemoryTokenPersistence } from './persistence';
import {
  createScriptedProvider,
  SCRIPTED_CONFIG,
  SCRIPTED_ISSUER,
  type IdTokenForgery,
} from './testing/scripted-provider';
import { StoreBackedStorage } from '../storage/sync-storage';

/**
 * The sign-in against a stand-in identity provider, through the real OpenID Connect client: the
 * authorization request it builds, the pending record kept and flushed, the code exchange and the
 * profile without protocol claims.
 */
const ISSUER = SCRIPTED_ISSUER;
const CONFIG = SCRIPTED_CONFIG;

interface Hostility extends IdTokenForgery {
  /** The issuer the discovery document announces. */
  discoveryIssuer?: string;
}

/** The scripted provider with its discovery and code-exchange answers made hostile. */
function fakeProvider(hostility: Hostility = {}) {
  const { discoveryIssuer, ...forgery } = hostility;
  const provider = createScriptedProvider({
    discovery: discoveryIssuer ? { fields: { issuer: discoveryIssuer } } : {},
    token: { idToken: forgery },
  });
  return { fetchStub: provider.fetch, tokenRequests: provider.posted };
}

function diskStorage() {
  const disk: { data: Record<string, string> } = { data: {} };
  const storage = new StoreBackedStorage({
    load: async () => ({ ...disk.data }),
    save: async (d) => void (disk.data = d),
  });
  return { disk, storage };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('sign-in through the OpenID Connect client', () => {
  it('should build a PKCE request, keep its record on disk and exchange the code', async () => {
    const { fetchStub, tokenRequests } = fakeProvider();
    vi.stubGlobal('fetch', fetchStub);
    let disk: Record<string, string> = {};
    const storage = new StoreBackedStorage({
      load: async () => ({ ...disk }),
      save: async (d) => void (disk = d),
    });
    const tokens = createMemoryTokenPersistence();
    const deps: AuthDeps = {
      tokenPersistence: tokens,
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
    };

    const { authorizationUrl } = await new AuthService(CONFIG, deps).prepareLogin();
    const url = new URL(authorizationUrl);
    expect(`${url.origin}${url.pathname}`).toBe(`${ISSUER}/auth`);
    const params = Object.fromEntries(url.searchParams);
    expect(params).toMatchObject({
      client_id: 'zentrova',
      redirect_uri: 'http://localhost:8877/callback',
      response_type: 'code',
      scope: 'openid profile',
      code_challenge_method: 'S256',
    });
    expect(params.code_challenge).toMatch(/^[\w-]{43}$/);
    const state = params.state!;
    expect(Object.keys(disk)).toEqual([`oidc.${state}`]);

    // A later page (a restart) completes it from what is on disk.
    const later = new AuthService(CONFIG, deps);
    const data = await later.completeLogin(
      `http://localhost:8877/callback?code=the-code&state=${state}&iss=${encodeURIComponent(ISSUER)}`,
    );
    expect(tokenRequests[0]).toBeDefined();
    expect(Object.fromEntries(tokenRequests[0]!)).toMatchObject({
      grant_type: 'authorization_code',
      code: 'the-code',
      client_id: 'zentrova',
      redirect_uri: 'http://localhost:8877/callback',
    });
    expect(tokenRequests[0]!.get('code_verifier')).toMatch(/^[\w-]{43,128}$/);
    expect(data).toMatchObject({ accessToken: 'at-1', refreshToken: 'rt-1', tokenType: 'Bearer' });
    expect(data.profile).toMatchObject({ sub: 'demo-user-1', given_name: 'Demo' });
    expect(data.profile).not.toHaveProperty('nonce');
    expect(data.profile).not.toHaveProperty('at_hash');
    expect(data.profile).not.toHaveProperty('auth_time');
    await storage.flush();
    expect(disk).toEqual({});
  });

  it('should fail with the client message when the state matches no pending record', async () => {
    vi.stubGlobal('fetch', fakeProvider().fetchStub);
    const storage = new StoreBackedStorage({ load: async () => ({}), save: async () => {} });
    const service = new AuthService(CONFIG, {
      tokenPersistence: createMemoryTokenPersistence(),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
    });
    await expect(
      service.completeLogin('http://localhost:8877/callback?code=c&state=unknown'),
    ).rejects.toThrow('No matching state found in storage');
  });

  const hour = 3600;
  const now = () => Math.floor(Date.now() / 1000);
  it.each([
    ['a corrupted signature', { corruptSignature: true }, /signature does not match/],
    ['a key the provider does not publish', { foreignKey: true }, /signature does not match/],
    ['another issuer', { claims: { iss: 'http://127.0.0.1:9/evil' } }, /another issuer/],
    ['another audience', { claims: { aud: 'someone-else' } }, /another client/],
    ['an expired token', { claims: { exp: now() - hour } }, /has expired/],
    ['a token issued in the future', { claims: { iat: now() + hour } }, /in the future/],
  ] as [string, Hostility, RegExp][])(
    'should refuse the sign-in for %s and keep no tokens',
    async (_name, hostility, message) => {
      vi.stubGlobal('fetch', fakeProvider(hostility).fetchStub);
      const { disk, storage } = diskStorage();
      const tokens = createMemoryTokenPersistence();
      const deps = {
        tokenPersistence: tokens,
        signInStateStorage: storage,
        hydrateSignInState: () => storage.hydrate(),
      };
      const service = new AuthService(CONFIG, deps);
      const state = new URL((await service.prepareLogin()).authorizationUrl).searchParams.get(
        'state',
      );
      await expect(
        service.completeLogin(`http://localhost:8877/callback?code=c&state=${state}`),
      ).rejects.toThrow(message);
      expect(service.isAuthenticated()).toBe(false);
      expect(service.getUserProfile()).toBeNull();
      expect(await tokens.load()).toBeNull();
      await storage.flush();
      expect(disk.data).toEqual({});
    },
  );

  // Five minutes of clock difference are allowed each way, and not a second more.
  const T = 1_800_000_000;
  it.each([
    ['expired 299 s ago', { exp: T - 299 }, undefined],
    ['expired 300 s ago', { exp: T - 300 }, /has expired/],
    ['issued 300 s ahead', { iat: T + 300 }, undefined],
    ['issued 301 s ahead', { iat: T + 301 }, /in the future/],
  ] as [string, Record<string, number>, RegExp | undefined][])(
    'should hold the clock tolerance at its edge: a token %s',
    async (_name, claims, refusal) => {
      vi.useFakeTimers({ toFake: ['Date'] });
      vi.setSystemTime(T * 1000);
      try {
        vi.stubGlobal('fetch', fakeProvider({ claims }).fetchStub);
        const { storage } = diskStorage();
        const service = new AuthService(CONFIG, {
          tokenPersistence: createMemoryTokenPersistence(),
          signInStateStorage: storage,
          hydrateSignInState: () => storage.hydrate(),
        });
        const state = new URL((await service.prepareLogin()).authorizationUrl).searchParams.get(
          'state',
        );
        const done = service.completeLogin(`http://localhost:8877/callback?code=c&state=${state}`);
        if (refusal) await expect(done).rejects.toThrow(refusal);
        else expect((await done).accessToken).toBe('at-1');
      } finally {
        vi.useRealTimers();
      }
    },
  );

  it('should refuse a provider whose discovery names another issuer before the browser opens', async () => {
    const { fetchStub, tokenRequests } = fakeProvider({
      discoveryIssuer: 'http://127.0.0.1:9/evil',
    });
    vi.stubGlobal('fetch', fetchStub);
    const { storage } = diskStorage();
    const service = new AuthService(CONFIG, {
      tokenPersistence: createMemoryTokenPersistence(),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
    });
    await expect(service.prepareLogin()).rejects.toThrow(
      /names its issuer "http:\/\/127\.0\.0\.1:9\/evil"/,
    );
    // Nor is a code exchanged with it on a return.
    await expect(
      service.completeLogin('http://localhost:8877/callback?code=c&state=s'),
    ).rejects.toThrow(/names its issuer/);
    expect(tokenRequests).toEqual([]);
  });
});
