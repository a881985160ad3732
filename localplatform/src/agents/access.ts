/**
 * What every agent request passes before an agent sees it: CORS for the app's page origins (agent
 * calls go straight from the web view to the agent's URL, not through the development proxy), a
 * bearer access token the identity provider honours, and JSON bodies large enough for attachments.
 */
import express, { type ErrorRequestHandler, type RequestHandler } from 'express';
import { corsForOrigins } from '../cors';

/** Page origins of the app: the host's own scheme and the development server. */
export const DEFAULT_APP_ORIGINS = [
  'zentrova-app://localhost',
  'http://127.0.0.1:1420',
  'http://localhost:1420',
];

const ALLOWED_METHODS = 'GET, POST, OPTIONS';
const ALLOWED_HEADERS =
  'authorization, content-type, accept, a2a-version, a2a-extensions, x-a2a-extensions';
/** Attachments travel Base64-encoded inside the message, so bodies can be large. */
const BODY_LIMIT = '25mb';

export function corsForAppOrigins(origins: readonly string[]): RequestHandler {
  return corsForOrigins({
    origins,
    methods: ALLOWED_METHODS,
    headers: ALLOWED_HEADERS,
    exposeHeaders: 'www-authenticate, a2a-extensions, x-a2a-extensions',
  });
}

function unauthorized(res: express.Response, error: string, message: string): void {
  res
    .status(401)
    .set('WWW-Authenticate', `Bearer realm="miravel-agents", error="${error}"`)
    .json({ error, message });
}

/** Accepts the request only with an "Authorization: Bearer <token>" that `verify` accepts. */
export function requireBearerToken(verify: (token: string) => Promise<boolean>): RequestHandler {
  return async (req, res, next) => {
    const match = /^Bearer\s+(\S+)\s*$/i.exec(req.get('authorization') ?? '');
    if (!match?.[1]) {
      unauthorized(res, 'invalid_request', 'A bearer access token is required to call an agent.');
      return;
    }
    let accepted: boolean;
    try {
      accepted = await verify(match[1]);
    } catch (error) {
      res.status(500).json({
        error: 'server_error',
        message: `The access token could not be checked: ${error instanceof Error ? error.message : String(error)}`,
      });
      return;
    }
    if (!accepted) {
      unauthorized(
        res,
        'invalid_token',
        'The access token is unknown, expired or revoked; sign in again.',
      );
      return;
    }
    next();
  };
}

/**
 * Parses JSON bodies (plain and `application/a2a+json`) with a limit that fits attachments. The
 * SDK's own parsers then find the body already read and leave it.
 */
export function parseJsonBodies(): RequestHandler {
  return express.json({
    limit: BODY_LIMIT,
    type: ['application/json', 'application/a2a+json'],
    strict: false,
  });
}

/**
 * Answers body errors in the form of the endpoint: a JSON-RPC parse error for a POST to an agent's
 * base URL (the JSON-RPC endpoint), a JSON error object otherwise.
 */
export function bodyErrors(): ErrorRequestHandler {
  return (error: { type?: string; status?: number }, req, res, next) => {
    if (error.type === 'entity.too.large') {
      res
        .status(413)
        .json({ error: 'payload_too_large', message: `The request body exceeds ${BODY_LIMIT}.` });
      return;
    }
    if (error.type !== 'entity.parse.failed') {
      next(error);
      return;
    }
    const isJsonRpc = /^\/[^/]+\/?$/.test(req.path);
    if (isJsonRpc) {
      res.status(200).json({
        jsonrpc: '2.0',
        id: null,
        error: { code: -32700, message: 'Invalid JSON payload.' },
      });
    } else {
      res.status(400).json({
        error: { code: 400, status: 'INVALID_ARGUMENT', message: 'Invalid JSON payload.' },
      });
    }
  };
}
