/**
 * Helpers for the platform's own tests: start an in-process platform on a free port, and sign the
 * demo user in with PKCE to get a token set.
 */
import { createHash, randomBytes } from 'node:crypto';
import { CookieJar, headlessSignIn } from '../../tests/e2e/lib/headless-signin';
import { startPlatform, type PlatformOptions, type RunningPlatform } from './server';

export function startTestPlatform(
  options: Partial<PlatformOptions> = {},
): Promise<RunningPlatform> {
  return startPlatform({ port: 0, log: () => {}, seedConversations: false, ...options });
}

export interface TokenSet {
  access_token: string;
  refresh_token: string;
  id_token: string;
  expires_in: number;
  scope: string;
  token_type: string;
}

export function pkcePair(): { verifier: string; challenge: string } {
  const verifier = randomBytes(32).toString('base64url');
  return { verifier, challenge: createHash('sha256').update(verifier).digest('base64url') };
}

export function authorizationUrl(
  platform: RunningPlatform,
  params: { redirectUri?: string; challenge?: string; state?: string; scope?: string } = {},
): string {
  const url = new URL(`${platform.issuer}/auth`);
  url.searchParams.set('client_id', 'zentrova');
  url.searchParams.set('redirect_uri', params.redirectUri ?? 'http://localhost:8877/callback');
  url.searchParams.set('response_type', 'code');
  url.searchParams.set('scope', params.scope ?? 'openid profile');
  url.searchParams.set('state', params.state ?? 'state-1');
  if (params.challenge) {
    url.searchParams.set('code_challenge', params.challenge);
    url.searchParams.set('code_challenge_method', 'S256');
  }
  return url.href;
}

export async function tokenRequest(
  platform: RunningPlatform,
  form: Record<string, string>,
): Promise<{ status: number; body: Record<string, unknown> }> {
  const response = await fetch(`${platform.issuer}/token`, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ client_id: 'zentrova', ...form }),
  });
  return { status: response.status, body: (await response.json()) as Record<string, unknown> };
}

/** The whole code flow with PKCE; `jar` keeps the browser's session for a later sign-out. */
export async function signIn(
  platform: RunningPlatform,
  jar: CookieJar = new CookieJar(),
  redirectUri = 'http://localhost:8877/callback',
): Promise<TokenSet> {
  const { verifier, challenge } = pkcePair();
  const { finalUrl } = await headlessSignIn(
    authorizationUrl(platform, { challenge, redirectUri }),
    {
      jar,
      deliverToLoopback: false,
    },
  );
  const code = new URL(finalUrl).searchParams.get('code');
  if (!code) throw new Error(`no code in ${finalUrl}`);
  const { status, body } = await tokenRequest(platform, {
    grant_type: 'authorization_code',
    code,
    redirect_uri: redirectUri,
    code_verifier: verifier,
  });
  if (status !== 200) throw new Error(`token exchange failed: ${JSON.stringify(body)}`);
  return body as unknown as TokenSet;
}

export { CookieJar, headlessSignIn };
