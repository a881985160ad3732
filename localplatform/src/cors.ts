/**
 * CORS for the app's page origins. The app's pages (the host's own scheme, the development server)
 * call the console API and the agents straight from the web view, so both answer preflights and
 * name the origin they allow.
 */
import type { RequestHandler } from 'express';

export interface CorsPolicy {
  /** Origins whose pages may call. */
  origins: readonly string[];
  /** Methods named in a preflight answer. */
  methods: string;
  /** Request headers allowed when the preflight names none. */
  headers: string;
  /** Response headers the page may read. */
  exposeHeaders: string;
}

export function corsForOrigins(policy: CorsPolicy): RequestHandler {
  return (req, res, next) => {
    const origin = req.get('origin');
    if (origin && policy.origins.includes(origin)) {
      res.set('Access-Control-Allow-Origin', origin);
      res.set('Access-Control-Expose-Headers', policy.exposeHeaders);
      res.vary('Origin');
      if (req.method === 'OPTIONS') {
        res.set('Access-Control-Allow-Methods', policy.methods);
        res.set(
          'Access-Control-Allow-Headers',
          req.get('access-control-request-headers') ?? policy.headers,
        );
        res.set('Access-Control-Max-Age', '600');
        res.status(204).end();
        return;
      }
    }
    next();
  };
}
