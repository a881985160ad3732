/**
 * What every console request passes before a service sees it: CORS for the app's page origins, and
 * a bearer access token that the identity provider still honours.
 */
import type { RequestHandler } from 'express';
import { BROWSER_ORIGINS } from '../oidc/client';
import { sendError } from './http';

const ALLOWED_HEADERS = 'authorization, content-type, accept, front-initiator-namespace';
const ALLOWED_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS';

export function corsForAppOrigins(): RequestHandler {
  return (req, res, next) => {
    const origin = req.get('origin');
    if (origin && BROWSER_ORIGINS.includes(origin)) {
      res.set('Access-Control-Allow-Origin', origin);
      res.set('Access-Control-Expose-Headers', 'www-authenticate');
      res.vary('Origin');
      if (req.method === 'OPTIONS') {
        res.set('Access-Control-Allow-Methods', ALLOWED_METHODS);
        res.set(
          'Access-Control-Allow-Headers',
          req.get('access-control-request-headers') ?? ALLOWED_HEADERS,
        );
        res.set('Access-Control-Max-Age', '600');
        res.status(204).end();
        return;
      }
    }
    next();
  };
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
