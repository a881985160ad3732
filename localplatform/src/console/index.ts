/**
 * The console API gateway: the console back-end (`/u-api/bff-console/v1`), the agents service
 * (`/u-api/ai-agents/v1`) and the secret store (`/u-api/scsm/v2`), each behind CORS and the bearer
 * token check.
 */
import express, { type RequestHandler } from 'express';
import { corsForAppOrigins, requireBearerToken } from './access';
import { agentsRouter } from './agents';
import { catalogRouter } from './catalog';
import { homeRouter } from './home';
import { consoleErrorHandler, notFound, sendError } from './http';
import { mcpServersRouter } from './mcp-servers';
import { secretsRouter } from './secrets';
import { sessionsRouter } from './sessions';
import type { ConsoleContext } from './wire';

/** Mount point of the gateway; the services' prefixes below are relative to it. */
export const GATEWAY_PATH = '/u-api';
const CONSOLE_PREFIX = '/bff-console/v1';
const AGENTS_PREFIX = '/ai-agents/v1';
const SECRETS_PREFIX = '/scsm/v2';

/** Every path under `/:projectId` names a project of the user. */
function knownProject(ctx: ConsoleContext): RequestHandler {
  return (req, _res, next) => {
    const { projectId } = req.params as { projectId: string };
    if (projectId !== ctx.store().project.id) throw notFound('Project', projectId);
    next();
  };
}

export function createConsoleRouter(
  ctx: ConsoleContext,
  verifyAccessToken: (token: string) => Promise<string | null>,
): express.Router {
  const router = express.Router();
  router.use(corsForAppOrigins());
  router.use(requireBearerToken(verifyAccessToken));
  router.use(express.json({ limit: '1mb' }));

  router.use(CONSOLE_PREFIX, homeRouter(ctx));
  router.use(SECRETS_PREFIX, secretsRouter(ctx));

  const project = express.Router({ mergeParams: true });
  project.use(knownProject(ctx));
  project.use('/agents', agentsRouter(ctx));
  project.use('/marketplace/agents', catalogRouter(ctx));
  project.use('/mcpServers', mcpServersRouter(ctx));
  project.use('/zentrova/sessions', sessionsRouter(ctx));
  router.use(`${AGENTS_PREFIX}/:projectId`, project);

  router.use((req, res) =>
    sendError(res, 404, `No console operation ${req.method} ${GATEWAY_PATH}${req.path}`),
  );
  router.use(consoleErrorHandler);
  return router;
}
