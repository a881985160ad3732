/**
 * The fetch every agent request goes through. It adds the signed-in user's bearer token, and only
 * to the place the platform says the agent lives: the origin of the agent's public URL. An agent's
 * card is the agent's own word, so nothing it names can send the token (or the user's messages)
 * anywhere else: a request to another origin is refused before it leaves, as is plain http to a
 * host other than this computer. The token source decides freshness (the composition root passes
 * one that refreshes a token expiring within 120 s and ignores a failed refresh); this function
 * only asks it before each request.
 */

import { LOOPBACK_HOSTS } from '../../config/profile';

export type FetchLike = typeof fetch;
export type AccessTokenSource = () => Promise<string | null | undefined>;

/** Whether `hostname` is this computer: the only hosts plain http may reach. */
export function isLoopbackHost(hostname: string): boolean {
  return LOOPBACK_HOSTS.has(hostname.toLowerCase());
}

/** An agent request the app does not send, with the reason in words the user can act on. */
export class AgentAddressError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'AgentAddressError';
  }
}

/**
 * The origin agent requests may go to, from the agent's absolute public URL: https anywhere, http
 * on this computer only. Throws `AgentAddressError` for anything else.
 */
export function agentOriginOf(absolutePublicUrl: string): string {
  let url: URL;
  try {
    url = new URL(absolutePublicUrl);
  } catch {
    throw new AgentAddressError(
      `The agent's address "${absolutePublicUrl}" is not a full http or https URL`,
    );
  }
  if (url.protocol === 'https:') return url.origin;
  if (url.protocol === 'http:') {
    if (isLoopbackHost(url.hostname)) return url.origin;
    throw new AgentAddressError(
      `The agent's address ${url.origin} uses plain http, which the app allows only for agents on this computer (localhost, 127.0.0.1); ask for its https address`,
    );
  }
  throw new AgentAddressError(
    `The agent's address "${absolutePublicUrl}" is not an http or https URL`,
  );
}

function requestUrl(input: RequestInfo | URL): string {
  if (typeof Request !== 'undefined' && input instanceof Request) return input.url;
  return input instanceof URL ? input.href : String(input);
}

function hasAuthorization(input: RequestInfo | URL, init?: RequestInit): boolean {
  if (init?.headers !== undefined) return new Headers(init.headers).has('authorization');
  return typeof Request !== 'undefined' && input instanceof Request
    ? input.headers.has('authorization')
    : false;
}

/** Throws unless `url` is on `agentOrigin`. */
export function checkAgentRequestUrl(url: string, agentOrigin: string): void {
  let origin: string;
  try {
    origin = new URL(url).origin;
  } catch {
    throw new AgentAddressError(
      `The agent card names "${url}" as an endpoint, which is not a full URL; the app calls only the agent's address ${agentOrigin}`,
    );
  }
  if (origin !== agentOrigin) {
    throw new AgentAddressError(
      `The agent asked the app to call ${origin}, but the platform says this agent lives at ${agentOrigin}; the app sends nothing to another address`,
    );
  }
}

/**
 * Wraps `fetchImpl` for the agent whose requests may go to `agentOrigin` (from `agentOriginOf`):
 * a request elsewhere rejects with `AgentAddressError` and is never sent. Each request carries
 * "Authorization: Bearer <token>" when a token is available and the request has no Authorization
 * header of its own (which is never replaced). A request carrying the token does not follow
 * redirects, which could lead it to another origin.
 */
export function createAuthorizingFetch(
  getAccessToken: AccessTokenSource | undefined,
  fetchImpl: FetchLike,
  agentOrigin: string,
): FetchLike {
  return async (input, init) => {
    checkAgentRequestUrl(requestUrl(input), agentOrigin);
    const token = getAccessToken ? await getAccessToken() : undefined;
    if (!token || hasAuthorization(input, init)) return fetchImpl(input, init);
    const headers = new Headers(
      init?.headers ??
        (typeof Request !== 'undefined' && input instanceof Request ? input.headers : undefined),
    );
    headers.set('Authorization', `Bearer ${token}`);
    return fetchImpl(input, { ...init, headers, redirect: 'error' });
  };
}
