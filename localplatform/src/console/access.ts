/**
 * What every console request passes before a service sees it: CORS for the app's page origins, and
 * a bearer access token that the identity provider still honours.
 */
import type { RequestHandler } from 'express';
import { corsForOrigins } from '../cors';
import { BROWSER_ORIGINS } from '../oidc/client';
import { sendError } from './http';

const ALLOWED_HEADERS = 'authorization, content-type, accept, front-initiator-namespace';
const ALLOWED_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS';

export function corsForAppOrigins(): RequestHandler {
  return corsForOrigins({
    origins: BROWSER_ORIGINS,
    methods: ALLOWED_METHODS,
    headers: ALLOWED_HEADERS,
    exposeHeaders: 'www-authenticate',
  });
}

export function requireBearerToken(
  verifyAccessToken: (token: string) => Promise<string | null>,
): RequestHandler {
  return async (req, res, next) => {
    const match = /^Bearer\s+(\S+)\s*$/i.exec(req.get('authorization') ?? '');
    const accountId = match ? await verifyAccessToken(match[1]!) : null;
    if (!accountId) {
      res.set(
        'WWW-Authenticate',
        match
          ? 'Bearer error="invalid_token", error_description="the access token is invalid or expired"'
          : 'Bearer',
      );
      sendError(
        res,
        401,
        match
          ? 'The access token is invalid or expired: sign in again'
          : 'A bearer access token is required',
      );
      return;
    }
    res.locals.accountId = accountId;
    next();
  };
}
