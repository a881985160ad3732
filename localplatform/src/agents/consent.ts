/**
 * The local consent page of the demo agent that asks for a sign-in: the agent opens a request
 * for its task and links to "/consent/<token>"; the page, opened in the system browser without
 * any token of the app, shows what is asked and a "Разрешить" button whose POST grants it, and
 * the agent's task goes on by itself. The token is random and names one request, so only the one
 * who got the link can grant it; a request is granted once and forgotten at the platform's reset.
 */
import { randomBytes } from 'node:crypto';
import express, { type Router } from 'express';

export const CONSENT = {
  title: 'Доступ к календарю',
  question: 'Агент «Календарь» просит доступ к вашему календарю, чтобы прочитать встречи.',
  allow: 'Разрешить',
  granted: 'Доступ разрешён. Вернитесь в приложение: агент продолжит сам.',
  unknown: 'Такого запроса нет или он уже закрыт.',
} as const;

/** Requests kept at once; the oldest goes when a new one would exceed it. */
const MAX_REQUESTS = 200;

interface ConsentRequest {
  granted: boolean;
  waiters: (() => void)[];
}

export class ConsentDesk {
  private readonly requests = new Map<string, ConsentRequest>();

  /** Opens a request and returns its token. */
  open(): string {
    const token = randomBytes(18).toString('base64url');
    if (this.requests.size >= MAX_REQUESTS) {
      const oldest = this.requests.keys().next().value;
      if (oldest !== undefined) this.requests.delete(oldest);
    }
    this.requests.set(token, { granted: false, waiters: [] });
    return token;
  }

  has(token: string): boolean {
    return this.requests.has(token);
  }

  /** Grants the request; false for a token that names none. */
  grant(token: string): boolean {
    const request = this.requests.get(token);
    if (!request) return false;
    request.granted = true;
    for (const wake of request.waiters.splice(0)) wake();
    return true;
  }

  /** Resolves true once the request is granted, false when it is gone or `signal` aborts. */
  whenGranted(token: string, signal: AbortSignal): Promise<boolean> {
    const request = this.requests.get(token);
    if (!request) return Promise.resolve(false);
    if (request.granted) return Promise.resolve(true);
    return new Promise((resolve) => {
      const onAbort = () => resolve(false);
      signal.addEventListener('abort', onAbort, { once: true });
      request.waiters.push(() => {
        signal.removeEventListener('abort', onAbort);
        resolve(true);
      });
    });
  }

  /** Closes a request (its task went on or ended). */
  close(token: string): void {
    this.requests.delete(token);
  }

  clear(): void {
    this.requests.clear();
  }
}

/** The one desk of the platform's demo agents. */
export const consentDesk = new ConsentDesk();

const TOKEN = /^[A-Za-z0-9_-]{10,64}$/;

function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><title>${title}</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>body{font:16px system-ui,sans-serif;max-width:28rem;margin:4rem auto;padding:0 1rem}
button{font:inherit;padding:.5rem 1.25rem}button:focus-visible{outline:2px solid #2563eb;outline-offset:2px}</style>
</head><body><main><h1>${title}</h1>${body}</main></body></html>`;
}

export function createConsentRouter(desk: ConsentDesk = consentDesk): Router {
  const router = express.Router();
  router.use((_req, res, next) => {
    res.set(
      'Content-Security-Policy',
      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'",
    );
    res.set('Cache-Control', 'no-store');
    next();
  });
  router.get('/:token', (req, res) => {
    const token = req.params.token;
    if (!TOKEN.test(token) || !desk.has(token)) {
      res
        .status(404)
        .type('html')
        .send(page(CONSENT.title, `<p>${CONSENT.unknown}</p>`));
      return;
    }
    res
      .type('html')
      .send(
        page(
          CONSENT.title,
          `<p>${CONSENT.question}</p><form method="post"><button type="submit" autofocus>${CONSENT.allow}</button></form>`,
        ),
      );
  });
  router.post('/:token', (req, res) => {
    const token = req.params.token;
    if (!TOKEN.test(token) || !desk.grant(token)) {
      res
        .status(404)
        .type('html')
        .send(page(CONSENT.title, `<p>${CONSENT.unknown}</p>`));
      return;
    }
    res.type('html').send(page(CONSENT.title, `<p role="status">${CONSENT.granted}</p>`));
  });
  return router;
}
