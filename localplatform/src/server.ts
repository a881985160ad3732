/**
 * The local platform as one HTTP server: identity provider under `/oidc`, console API under
 * `/u-api`, demo agents under `/agents`, plus health, reset (for tests) and a few static pages.
 */
import { randomBytes, timingSafeEqual } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import express from 'express';
import { createAccountDirectory } from './oidc/accounts';
import { createIdentityProvider } from './oidc/identity';
import { OIDC_MOUNT_PATH } from './oidc/provider';
import { createConsoleRouter, GATEWAY_PATH } from './console/index';
import { createAgentsRouter, createConsentRouter } from './agents';
import { staticRouter } from './static-pages';
import { loadSeed, DEFAULT_SEED_PATH } from './store/seed';
import { PlatformStore } from './store/store';
import { seedConversations } from './store/conversations';
import { withExternalAgents, type ExternalAgent } from './store/external-agents';
import {
  DEFAULT_SETTINGS,
  mergeSettings,
  settingsPatchSchema,
  type PlatformSettings,
  type SettingsPatch,
} from './settings';

export interface PlatformOptions {
  /** 0 picks a free port. */
  port: number;
  host?: string;
  settings?: SettingsPatch;
  seedPath?: string;
  /** Where the one line per request goes; tests pass a function that drops it. */
  log?: (line: string) => void;
  /** The platform's clock in milliseconds (tests move it to walk agents through their launch). */
  now?: () => number;
  /** Give the seeded chats real history by talking to the demo agents (default true). */
  seedConversations?: boolean;
  /** Running user agents whose public URL points outside the platform. */
  externalAgents?: readonly ExternalAgent[];
}

export interface RunningPlatform {
  readonly baseUrl: string;
  readonly port: number;
  readonly issuer: string;
  readonly settings: PlatformSettings;
  /**
   * Fresh data from the seed, settings from the start plus `patch`; sign-ins stay valid. The data
   * is back at once; the promise settles when the seeded chats have their history again.
   */
  reset(patch?: SettingsPatch): Promise<void>;
  close(): Promise<void>;
}

const SEEDING_SPEED = 1000;

function safeEqual(given: string, expected: string): boolean {
  const a = Buffer.from(given);
  const b = Buffer.from(expected);
  return a.length === b.length && timingSafeEqual(a, b);
}

function requestLog(log: (line: string) => void): express.RequestHandler {
  return (req, res, next) => {
    const started = process.hrtime.bigint();
    res.on('finish', () => {
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      // The path only: query strings may carry tokens (id_token_hint) or codes.
      log(
        `${new Date().toISOString()} ${req.method} ${req.originalUrl.split('?')[0]} ${res.statusCode} ${ms.toFixed(1)}ms`,
      );
    });
    next();
  };
}

export async function startPlatform(options: PlatformOptions): Promise<RunningPlatform> {
  const host = options.host ?? '127.0.0.1';
  const log = options.log ?? ((line: string) => console.log(line));
  const now = options.now ?? Date.now;
  const seed = withExternalAgents(
    loadSeed(options.seedPath ?? DEFAULT_SEED_PATH),
    options.externalAgents ?? [],
  );
  const initialSettings = mergeSettings(
    DEFAULT_SETTINGS,
    settingsPatchSchema.parse(options.settings ?? {}),
  );

  const server: Server = createServer();
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  const port = (server.address() as AddressInfo).port;
  const publicBaseUrl = `http://${host}:${port}`;

  let settings = initialSettings;
  const clock = { now, speed: () => settings.speed };
  let store = new PlatformStore(seed, clock);
  const accounts = createAccountDirectory(seed.user, publicBaseUrl);
  const identity = createIdentityProvider({ publicBaseUrl, settings, accounts });
  const verifyAccessToken = (token: string) => identity.verifyAccessToken(token);

  // The platform's own token for talking to its agents while it seeds chats; it lives in memory
  // only and never leaves the process.
  const internalToken = randomBytes(32).toString('base64url');
  let seeding = 0;
  const agents = createAgentsRouter({
    publicBaseUrl,
    verifyAccessToken: async (token) =>
      safeEqual(token, internalToken) || (await verifyAccessToken(token)) !== null,
    // Seeded chats are answered at full pace; nothing else talks to the agents meanwhile.
    speed: () => (seeding > 0 ? SEEDING_SPEED : settings.speed),
  });

  const withConversations = options.seedConversations ?? true;
  const seedChats = async (target: PlatformStore) => {
    if (!withConversations) return;
    seeding++;
    try {
      await seedConversations(seed, target, { publicBaseUrl, token: internalToken, log });
    } finally {
      seeding--;
    }
  };

  const reset = async (patch: SettingsPatch = {}) => {
    settings = mergeSettings(initialSettings, patch);
    store = new PlatformStore(seed, clock);
    identity.reset(settings);
    agents.reset();
    await seedChats(store);
  };
  let ready = false;

  const app = express();
  app.disable('x-powered-by');
  app.set('query parser', 'simple');
  app.use(requestLog(log));
  app.get('/health', (_req, res) => {
    res
      .status(ready ? 200 : 503)
      .json({ status: ready ? 'ok' : 'starting', issuer: identity.issuer });
  });
  app.post('/reset', express.json({ limit: '16kb' }), async (req, res) => {
    const patch = settingsPatchSchema.safeParse(req.body ?? {});
    if (!patch.success) {
      res
        .status(400)
        .json({ message: `Invalid reset settings: ${patch.error.issues[0]?.message}` });
      return;
    }
    await reset(patch.data);
    res.json({ status: 'reset', settings });
  });
  app.use(OIDC_MOUNT_PATH, identity.router);
  app.use(
    GATEWAY_PATH,
    createConsoleRouter({ store: () => store, publicBaseUrl }, verifyAccessToken),
  );
  app.use('/agents', agents);
  // The sign-in page of the demo agent that asks for one; opened in a browser, without a token.
  app.use('/consent', express.urlencoded({ extended: false, limit: '1kb' }), createConsentRouter());
  app.use(staticRouter(publicBaseUrl));
  app.use((req, res) => {
    res.status(404).json({ message: `Nothing at ${req.method} ${req.path} on the local platform` });
  });
  // Whatever a handler did not answer itself: a short message, never a stack trace.
  app.use(
    (error: unknown, req: express.Request, res: express.Response, _next: express.NextFunction) => {
      const status = (error as { status?: number }).status;
      const code = status && status >= 400 && status < 600 ? status : 500;
      if (code === 500) console.error(`local platform: ${req.method} ${req.path} failed:`, error);
      if (!res.headersSent) {
        res.status(code).json({
          message: code === 500 ? 'Internal error of the local platform' : (error as Error).message,
        });
      }
    },
  );

  server.on('request', app);
  await seedChats(store);
  ready = true;

  return {
    baseUrl: publicBaseUrl,
    port,
    issuer: identity.issuer,
    get settings() {
      return settings;
    },
    reset,
    close: () =>
      new Promise<void>((resolve, reject) => {
        server.close((error) => (error ? reject(error) : resolve()));
        // Open event streams of the demo agents would otherwise hold the close.
        server.closeAllConnections();
      }),
  };
}
