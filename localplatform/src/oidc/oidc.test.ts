import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { RunningPlatform } from '../server';
import {
  authorizationUrl,
  CookieJar,
  headlessSignIn,
  pkcePair,
  signIn,
  startTestPlatform,
  tokenRequest,
} from '../test-support';

let platform: RunningPlatform;

beforeAll(async () => {
  platform = await startTestPlatform({ settings: { accessTokenTtl: 60, clockTolerance: 0 } });
});
afterAll(() => platform.close());
afterEach(() => vi.useRealTimers());

const homePage = (token: string) =>
  fetch(`${platform.baseUrl}/u-api/bff-console/v1/me/home-page`, {
    headers: { authorization: `Bearer ${token}` },
  });

function claimsOf(idToken: string): Record<string, unknown> {
  return JSON.parse(Buffer.from(idToken.split('.')[1]!, 'base64url').toString('utf8'));
}

describe('identity provider', () => {
  it('publishes discovery under /oidc with PKCE S256 and end session', async () => {
    const response = await fetch(`${platform.issuer}/.well-known/openid-configuration`);
    const discovery = (await response.json()) as Record<string, unknown>;
    expect(discovery.issuer).toBe(`${platform.baseUrl}/oidc`);
    expect(discovery.code_challenge_methods_supported).toEqual(['S256']);
    expect(discovery.end_session_endpoint).toBe(`${platform.baseUrl}/oidc/session/end`);
  });

  it('signs the demo user in with PKCE and issues a refresh token for "openid profile"', async () => {
    const tokens = await signIn(platform);
    expect(tokens.scope).toBe('openid profile');
    expect(tokens.refresh_token).toBeTruthy();
    expect(tokens.expires_in).toBe(60);
    expect(claimsOf(tokens.id_token)).toMatchObject({
      iss: platform.issuer,
      aud: 'zentrova',
      given_name: 'Анна',
      family_name: 'Демидова',
      email: 'demo@zentrova.test',
      picture: `${platform.baseUrl}/media/avatars/demo-user.svg`,
    });
    expect((await homePage(tokens.access_token)).status).toBe(200);
  });

  it.each([
    ['the loopback receiver on another port', 'http://127.0.0.1:49152/callback'],
    ['the app scheme', 'zentrova://oauth'],
    ['the development return page', 'http://127.0.0.1:1420/oauth-return'],
  ])('returns the code to %s', async (_name, redirectUri) => {
    const tokens = await signIn(platform, new CookieJar(), redirectUri);
    expect(tokens.access_token).toBeTruthy();
  });

  it('refuses an authorization request without PKCE', async () => {
    const { finalUrl } = await headlessSignIn(authorizationUrl(platform), {
      deliverToLoopback: false,
    });
    const answer = new URL(finalUrl);
    expect(answer.searchParams.get('error')).toBe('invalid_request');
    expect(answer.searchParams.get('error_description')).toMatch(/PKCE/);
  });

  it('refuses a code exchanged with the wrong verifier', async () => {
    const { challenge } = pkcePair();
    const { finalUrl } = await headlessSignIn(authorizationUrl(platform, { challenge }), {
      deliverToLoopback: false,
    });
    const { status, body } = await tokenRequest(platform, {
      grant_type: 'authorization_code',
      code: new URL(finalUrl).searchParams.get('code')!,
      redirect_uri: 'http://localhost:8877/callback',
      code_verifier: pkcePair().verifier,
    });
    expect(status).toBe(400);
    expect(body.error).toBe('invalid_grant');
  });

  it('shows the login form again with an error for a wrong password', async () => {
    const { challenge } = pkcePair();
    await expect(
      headlessSignIn(authorizationUrl(platform, { challenge }), { password: 'wrong' }),
    ).rejects.toThrow(/status 401: .*Неверная почта или пароль/);
  });

  it('rotates refresh tokens and revokes the grant when an old one is reused', async () => {
    const first = await signIn(platform);
    const refreshed = await tokenRequest(platform, {
      grant_type: 'refresh_token',
      refresh_token: first.refresh_token,
    });
    expect(refreshed.status).toBe(200);
    expect(refreshed.body.refresh_token).not.toBe(first.refresh_token);
    expect(refreshed.body.id_token).toBeTruthy();
    expect((await homePage(String(refreshed.body.access_token))).status).toBe(200);

    const reused = await tokenRequest(platform, {
      grant_type: 'refresh_token',
      refresh_token: first.refresh_token,
    });
    expect(reused).toMatchObject({ status: 400, body: { error: 'invalid_grant' } });
    const latest = await tokenRequest(platform, {
      grant_type: 'refresh_token',
      refresh_token: String(refreshed.body.refresh_token),
    });
    expect(latest.body.error).toBe('invalid_grant');
  });

  it('stops honouring an expired access token while its refresh token still renews it', async () => {
    const tokens = await signIn(platform);
    vi.useFakeTimers({ toFake: ['Date'], now: Date.now() + 61_000 });
    expect((await homePage(tokens.access_token)).status).toBe(401);
    const refreshed = await tokenRequest(platform, {
      grant_type: 'refresh_token',
      refresh_token: tokens.refresh_token,
    });
    expect(refreshed.status).toBe(200);
    expect((await homePage(String(refreshed.body.access_token))).status).toBe(200);
  });

  it('ends the session on sign-out: the browser returns to the app and the refresh token dies', async () => {
    const jar = new CookieJar();
    const tokens = await signIn(platform, jar);
    const endSession = new URL(`${platform.issuer}/session/end`);
    endSession.searchParams.set('id_token_hint', tokens.id_token);
    endSession.searchParams.set('post_logout_redirect_uri', 'http://localhost:8877/callback');
    endSession.searchParams.set('state', 'bye');
    const { finalUrl } = await headlessSignIn(endSession.href, { jar });
    expect(finalUrl).toBe('http://localhost:8877/callback?state=bye');

    const refreshed = await tokenRequest(platform, {
      grant_type: 'refresh_token',
      refresh_token: tokens.refresh_token,
    });
    expect(refreshed.body.error).toBe('invalid_grant');
  });

  it('takes a token request marked with the platform origin, as the desktop host sends it', async () => {
    const response = await fetch(`${platform.issuer}/token`, {
      method: 'POST',
      headers: { origin: platform.baseUrl, 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({
        client_id: 'zentrova',
        grant_type: 'refresh_token',
        refresh_token: 'x',
      }),
    });
    expect(((await response.json()) as { error: string }).error).toBe('invalid_grant');
  });

  it.each([
    ['zentrova-app://localhost', true],
    ['http://127.0.0.1:1420', true],
    ['http://evil.example', false],
  ])('answers a token request from the page origin %s with CORS: %s', async (origin, allowed) => {
    const response = await fetch(`${platform.issuer}/token`, {
      method: 'POST',
      headers: { origin, 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({
        client_id: 'zentrova',
        grant_type: 'refresh_token',
        refresh_token: 'x',
      }),
    });
    expect(response.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
  });
});
