/**
 * The fetch every agent request goes through: it adds the signed-in user's bearer token. The token
 * source decides freshness (the composition root passes one that refreshes a token expiring within
 * 120 s and ignores a failed refresh); this function only asks it before each request.
 */

export type FetchLike = typeof fetch;
export type AccessTokenSource = () => Promise<string | null | undefined>;

function hasAuthorization(input: RequestInfo | URL, init?: RequestInit): boolean {
  if (init?.headers !== undefined) return new Headers(init.headers).has('authorization');
  return typeof Request !== 'undefined' && input instanceof Request
    ? input.headers.has('authorization')
    : false;
}

/**
 * Wraps `fetchImpl` so each request carries "Authorization: Bearer <token>" when a token is
 * available and the request has no Authorization header of its own (which is never replaced).
 */
export function createAuthorizingFetch(
  getAccessToken: AccessTokenSource | undefined,
  fetchImpl: FetchLike,
): FetchLike {
  return async (input, init) => {
    const token = getAccessToken ? await getAccessToken() : undefined;
    if (!token || hasAuthorization(input, init)) return fetchImpl(input, init);
    const headers = new Headers(
      init?.headers ??
        (typeof Request !== 'undefined' && input instanceof Request ? input.headers : undefined),
    );
    headers.set('Authorization', `Bearer ${token}`);
    return fetchImpl(input, { ...init, headers });
  };
}
