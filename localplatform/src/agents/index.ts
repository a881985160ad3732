/**
 * The demo A2A agents of the local platform, served by the SDK's request handlers with the 0.3
 * compatibility layer on. Mounted at "/agents"; agent `<slug>` lives at "/agents/<slug>":
 *
 * - GET  /.well-known/agent.json        the card in 0.3 form (what the client reads)
 * - GET  /.well-known/agent-card.json   the SDK's card: 1.0 with "A2A-Version: 1.0", else 0.3
 *                                       (the 1.0-only agent `a2a-v1` serves 1.0 there and nothing at
 *                                       agent.json)
 * - POST /                              JSON-RPC ("message/stream", "tasks/get", ... and the 1.0 names)
 * - /v1/message:stream, /v1/tasks/{id}:subscribe, ...   HTTP+JSON 0.3 (1.0 routes without "/v1")
 *
 * Every request needs a bearer access token, the cards included: the client always sends one.
 */
import express, { type Router } from 'express';
import { DefaultRequestHandler, type User } from '@a2a-js/sdk/server';
import { agentCardHandler, jsonRpcHandler, restHandler } from '@a2a-js/sdk/server/express';
import {
  bodyErrors,
  corsForAppOrigins,
  DEFAULT_APP_ORIGINS,
  parseJsonBodies,
  requireBearerToken,
} from './access';
import { buildAgentCard, buildExtendedAgentCard, toLegacyCardJson } from './cards';
import { DEMO_AGENTS, findDemoAgent, type DemoAgent } from './catalog';
import { ScriptedExecutor } from './executor';
import { AGENT_SCRIPTS } from './scripts';
import { AgentTaskStore } from './task-store';
import { consentDesk } from './consent';

export {
  DEMO_AGENTS,
  INTERNAL_AGENT_BASE_URL,
  AGENT_SLUGS,
  type AgentSlug,
  type DemoAgent,
} from './catalog';
export { agentPublicUrl } from './cards';
export { createConsentRouter } from './consent';

export interface AgentsRouterOptions {
  /** Public origin of the platform, e.g. "http://127.0.0.1:8800" (without "/agents"). */
  publicBaseUrl: string;
  /** Whether the identity provider honours this access token. */
  verifyAccessToken: (token: string) => Promise<boolean>;
  /** Pace of the agents: 1 is the pace a person watches, larger is faster; read at every pause. */
  speed: () => number;
  /** Page origins allowed to call the agents from a browser; defaults to the app's origins. */
  allowedOrigins?: readonly string[];
}

export interface AgentsRouter extends Router {
  /** Forgets every task and stops every running agent (for the platform's reset). */
  reset(): void;
}

/**
 * Every caller that presented a valid token is the one demo user: the token check only says yes or
 * no, and all tasks live in one scope.
 */
const PLATFORM_USER: User = { isAuthenticated: true, userName: 'miravel-user' };
const userBuilder = async (): Promise<User> => PLATFORM_USER;
const legacyCompat = { enabled: true };

interface ServedAgent {
  router: Router;
  executor: ScriptedExecutor;
}

function serveAgent(agent: DemoAgent, options: AgentsRouterOptions): ServedAgent {
  const card = buildAgentCard(agent, options.publicBaseUrl);
  const executor = new ScriptedExecutor(
    AGENT_SCRIPTS[agent.slug],
    options.speed,
    options.publicBaseUrl,
  );
  const extendedCard = agent.extendedCard
    ? buildExtendedAgentCard(agent, options.publicBaseUrl)
    : undefined;
  const handler = new DefaultRequestHandler(
    card,
    new AgentTaskStore(),
    executor,
    undefined,
    undefined,
    undefined,
    extendedCard && (async () => extendedCard),
  );
  const router = express.Router();
  // A 1.0-only agent has no 0.3 card and no 0.3 methods: the SDK's handlers without compatibility.
  const compat = agent.onlyV1 ? { enabled: false } : legacyCompat;
  if (!agent.onlyV1) {
    const legacyCard = toLegacyCardJson(card);
    router.get('/.well-known/agent.json', (_req, res) => {
      res.set('Cache-Control', 'no-cache').json(legacyCard);
    });
  }
  router.use(
    '/.well-known/agent-card.json',
    agentCardHandler({ agentCardProvider: handler, legacyCompat: compat, cache: { maxAge: 0 } }),
  );
  router.post('/', jsonRpcHandler({ requestHandler: handler, userBuilder, legacyCompat: compat }));
  router.use(restHandler({ requestHandler: handler, userBuilder, legacyCompat: compat }));
  return { router, executor };
}

function serveAll(options: AgentsRouterOptions): Map<string, ServedAgent> {
  return new Map(DEMO_AGENTS.map((agent) => [agent.slug, serveAgent(agent, options)]));
}

export function createAgentsRouter(options: AgentsRouterOptions): AgentsRouter {
  let served = serveAll(options);
  const router = express.Router();
  router.use(corsForAppOrigins(options.allowedOrigins ?? DEFAULT_APP_ORIGINS));
  router.use(requireBearerToken(options.verifyAccessToken));
  router.use(parseJsonBodies(), bodyErrors());
  router.use('/:slug', (req, res, next) => {
    const slug = req.params.slug ?? '';
    const agent = findDemoAgent(slug) && served.get(slug);
    if (!agent) {
      res
        .status(404)
        .json({ error: 'not_found', message: `There is no agent "${slug}" on this platform.` });
      return;
    }
    agent.router(req, res, next);
  });
  return Object.assign(router, {
    reset() {
      for (const agent of served.values()) agent.executor.abortAll();
      consentDesk.clear();
      served = serveAll(options);
    },
  });
}
