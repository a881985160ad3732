/**
 * Test support: a scripted OpenID Connect provider behind a `fetch` stand-in. Each of its four
 * answers (discovery, keys, code exchange, refresh) is good by default and can be made slow,
 * silent (it answers only when the caller gives up), broken or hostile; its ID tokens are signed
 * with a key it publishes, or can be forged in the ways a hostile provider would.
 */
import { exportJWK, generateKeyPair, SignJWT } from 'jose';
import type { AuthConfig } from '../config';

export const SCRIPTED_ISSUER = 'http://127.0.0.1:8800/oidc';

export const SCRIPTED_CONFIG: AuthConfig = {
  authority: SCRIPTED_ISSUER,
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};

const KEYS = await generateKeyPair('RS256');
const OTHER_KEYS = await generateKeyPair('RS256');
const PUBLIC_JWK = { ...(await exportJWK(KEYS.publicKey)), kid: 'k1', alg: 'RS256', use: 'sig' };

const AUTHENTICATED_AT = 1_700_000_000;

/** How an ID token is spoiled. */
export interface IdTokenForgery {
  /** Claims that replace the good ones. */
  claims?: Record<string, unknown>;
  /** Signs with a key the provider does not publish. */
  foreignKey?: boolean;
  /** Flips a character of the signature. */
  corruptSignature?: boolean;
}

export async function signIdToken(forgery: IdTokenForgery = {}): Promise<string> {
  const now = Math.floor(Date.now() / 1000);
  const claims = {
    iss: SCRIPTED_ISSUER,
    aud: 'zentrova',
    sub: 'demo-user-1',
    iat: now,
    exp: now + 3600,
    at_hash: 'h',
    // When the user authenticated: the same in every token of the sign-in, refreshed ones too.
    auth_time: AUTHENTICATED_AT,
    given_name: 'Demo',
    ...forgery.claims,
  };
  const token = await new SignJWT(claims)
    .setProtectedHeader({ alg: 'RS256', kid: 'k1' })
    .sign(forgery.foreignKey ? OTHER_KEYS.privateKey : KEYS.privateKey);
  if (!forgery.corruptSignature) return token;
  const last = token.at(-2) === 'A' ? 'B' : 'A';
  return token.slice(0, -2) + last + token.at(-1);
}

/** One answer of the provider. */
export interface AnswerScript {
  /** Answers this many milliseconds late (on the test's clock). */
  delayMs?: number;
  /** Never answers; the request ends only when its caller aborts it. */
  silent?: boolean;
  /** Replaces the good answer. */
  respond?: () => Response | Promise<Response>;
  /** Spoils the ID token of a code-exchange or refresh answer. */
  idToken?: IdTokenForgery;
  /** Leaves the ID token out of a refresh answer. */
  noIdToken?: boolean;
  /** Members that replace those of the good discovery document or token answer. */
  fields?: Record<string, unknown>;
}

export interface ProviderScript {
  discovery?: AnswerScript;
  keys?: AnswerScript;
  token?: AnswerScript;
  refresh?: AnswerScript;
}

export type ProviderEndpoint = keyof ProviderScript;

/** Answers that a broken provider gives. */
export const BROKEN_ANSWERS = {
  html: () =>
    new Response('<html>Service unavailable</html>', {
      status: 200,
      headers: { 'Content-Type': 'text/html' },
    }),
  serverError: () => new Response('oops', { status: 500, statusText: 'Internal Server Error' }),
  notJson: () =>
    new Response('{"access_token": ', { headers: { 'Content-Type': 'application/json' } }),
  refused: (error: string) => () => Response.json({ error }, { status: 400 }),
};

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

/** Waits `ms` (on the faked clock when the test fakes timers), or rejects when `signal` aborts. */
function pause(ms: number, signal: AbortSignal | null | undefined): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(abortReason(signal));
    const timer = ms === Infinity ? undefined : setTimeout(resolve, ms);
    signal?.addEventListener(
      'abort',
      () => {
        clearTimeout(timer);
        reject(abortReason(signal));
      },
      { once: true },
    );
  });
}

export interface ScriptedProvider {
  /** The `fetch` stand-in to install with `vi.stubGlobal('fetch', …)`. */
  fetch: (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;
  /** How often each endpoint was asked. */
  readonly requests: Record<ProviderEndpoint, number>;
  /** The forms posted to the token endpoint (code exchanges and refreshes), in order. */
  readonly posted: URLSearchParams[];
  /** Changes the script from here on. */
  script: ProviderScript;
}

export function createScriptedProvider(initial: ProviderScript = {}): ScriptedProvider {
  const requests: Record<ProviderEndpoint, number> = {
    discovery: 0,
    keys: 0,
    token: 0,
    refresh: 0,
  };
  let issued = 0;
  const posted: URLSearchParams[] = [];
  const provider: ScriptedProvider = {
    requests,
    posted,
    script: initial,
    async fetch(input, init) {
      const url = String(input instanceof Request ? input.url : input);
      const body = new URLSearchParams(init?.body ? String(init.body) : '');
      let endpoint: ProviderEndpoint;
      if (url === `${SCRIPTED_ISSUER}/.well-known/openid-configuration`) endpoint = 'discovery';
      else if (url === `${SCRIPTED_ISSUER}/jwks`) endpoint = 'keys';
      else if (url === `${SCRIPTED_ISSUER}/token`)
        endpoint = body.get('grant_type') === 'refresh_token' ? 'refresh' : 'token';
      else return new Response('not found', { status: 404 });
      requests[endpoint]++;
      if (endpoint === 'token' || endpoint === 'refresh') posted.push(body);
      const answer = provider.script[endpoint] ?? {};
      if (answer.silent) await pause(Infinity, init?.signal);
      if (answer.delayMs) await pause(answer.delayMs, init?.signal);
      if (answer.respond) return answer.respond();
      switch (endpoint) {
        case 'discovery':
          return Response.json({
            issuer: SCRIPTED_ISSUER,
            authorization_endpoint: `${SCRIPTED_ISSUER}/auth`,
            token_endpoint: `${SCRIPTED_ISSUER}/token`,
            end_session_endpoint: `${SCRIPTED_ISSUER}/session/end`,
            jwks_uri: `${SCRIPTED_ISSUER}/jwks`,
            ...answer.fields,
          });
        case 'keys':
          return Response.json({ keys: [PUBLIC_JWK] });
        default: {
          issued++;
          const idToken =
            endpoint === 'refresh' && answer.noIdToken
              ? {}
              : { id_token: await signIdToken(answer.idToken) };
          return Response.json({
            access_token: `at-${issued}`,
            refresh_token: `rt-${issued}`,
            ...idToken,
            expires_in: 300,
            token_type: 'Bearer',
            scope: 'openid profile',
            ...answer.fields,
          });
        }
      }
    },
  };
  return provider;
}
