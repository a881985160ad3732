import { exportJWK, generateKeyPair, SignJWT } from 'jose';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthService, type AuthDeps } from './auth-service';
import type { AuthConfig } from './config';
import { createMemoryTokenPersistence } from './persistence';
import { StoreBackedStorage } from '../storage/sync-storage';

/**
 * The sign-in against a stand-in identity provider, through the real OpenID Connect client: the
 * authorization request it builds, the pending record kept and flushed, the code exchange and the
 * profile without protocol claims.
 */
const ISSUER = 'http://127.0.0.1:8800/oidc';
const CONFIG: AuthConfig = {
  authority: ISSUER,
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};

const KEYS = await generateKeyPair('RS256');
const OTHER_KEYS = await generateKeyPair('RS256');
const PUBLIC_JWK = { ...(await exportJWK(KEYS.publicKey)), kid: 'k1', alg: 'RS256', use: 'sig' };

interface Hostility {
  /** The issuer the discovery document announces. */
  discoveryIssuer?: string;
  /** Claims that replace the good ones in the ID token. */
  claims?: Record<string, unknown>;
  /** Signs with a key the provider does not publish. */
  foreignKey?: boolean;
  /** Flips a character of the signature. */
  corruptSignature?: boolean;
}

async function idTokenFor(hostility: Hostility): Promise<string> {
  const now = Math.floor(Date.now() / 1000);
  const claims = {
    iss: ISSUER,
    aud: 'zentrova',
    sub: 'demo-user-1',
    iat: now,
    exp: now + 3600,
    at_hash: 'h',
    auth_time: now,
    given_name: 'Demo',
    ...hostility.claims,
  };
  const token = await new SignJWT(claims)
    .setProtectedHeader({ alg: 'RS256', kid: 'k1' })
    .sign(hostility.foreignKey ? OTHER_KEYS.privateKey : KEYS.privateKey);
  if (!hostility.corruptSignature) return token;
  const last = token.at(-2) === 'A' ? 'B' : 'A';
  return token.slice(0, -2) + last + token.at(-1);
}

/** A scripted identity provider whose discovery and token answers can be made hostile. */
function fakeProvider(hostility: Hostility = {}) {
  const tokenRequests: URLSearchParams[] = [];
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input instanceof Request ? input.url : input);
    if (url === `${ISSUER}/.well-known/openid-configuration`) {
      return Response.json({
        issuer: hostility.discoveryIssuer ?? ISSUER,
        authorization_endpoint: `${ISSUER}/auth`,
        token_endpoint: `${ISSUER}/token`,
        end_session_endpoint: `${ISSUER}/session/end`,
        jwks_uri: `${ISSUER}/jwks`,
      });
    }
    if (url === `${ISSUER}/jwks`) return Response.json({ keys: [PUBLIC_JWK] });
    if (url === `${ISSUER}/token`) {
      tokenRequests.push(new URLSearchParams(String(init?.body)));
      return Response.json({
        access_token: 'at-1',
        refresh_token: 'rt-1',
        id_token: await idTokenFor(hostility),
        expires_in: 300,
        token_type: 'Bearer',
        scope: 'openid profile',
      });
    }
    return new Response('not found', { status: 404 });
  });
  return { fetchStub, tokenRequests };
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

  it('should accept a token within the clock tolerance', async () => {
    vi.stubGlobal(
      'fetch',
      fakeProvider({ claims: { exp: now() - 60, iat: now() + 60 } }).fetchStub,
    );
    const { storage } = diskStorage();
    const service = new AuthService(CONFIG, {
      tokenPersistence: createMemoryTokenPersistence(),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
    });
    const state = new URL((await service.prepareLogin()).authorizationUrl).searchParams.get(
      'state',
    );
    const data = await service.completeLogin(
      `http://localhost:8877/callback?code=c&state=${state}`,
    );
    expect(data.accessToken).toBe('at-1');
  });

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
