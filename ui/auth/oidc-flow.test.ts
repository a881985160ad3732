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

const b64url = (value: unknown) =>
  btoa(JSON.stringify(value)).replace(/=+$/, '').replace(/\+/g, '-').replace(/\//g, '_');

function fakeProvider() {
  const tokenRequests: URLSearchParams[] = [];
  const now = Math.floor(Date.now() / 1000);
  const idToken = [
    b64url({ alg: 'RS256' }),
    b64url({
      iss: ISSUER,
      aud: 'zentrova',
      sub: 'demo-user-1',
      iat: now,
      exp: now + 3600,
      nonce: 'n',
      at_hash: 'h',
      auth_time: now,
      given_name: 'Demo',
    }),
    'sig',
  ].join('.');
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input instanceof Request ? input.url : input);
    if (url === `${ISSUER}/.well-known/openid-configuration`) {
      return Response.json({
        issuer: ISSUER,
        authorization_endpoint: `${ISSUER}/auth`,
        token_endpoint: `${ISSUER}/token`,
        end_session_endpoint: `${ISSUER}/session/end`,
        jwks_uri: `${ISSUER}/jwks`,
      });
    }
    if (url === `${ISSUER}/token`) {
      tokenRequests.push(new URLSearchParams(String(init?.body)));
      return Response.json({
        access_token: 'at-1',
        refresh_token: 'rt-1',
        id_token: idToken,
        expires_in: 300,
        token_type: 'Bearer',
        scope: 'openid profile',
      });
    }
    return new Response('not found', { status: 404 });
  });
  return { fetchStub, tokenRequests };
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
});
