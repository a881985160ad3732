/**
 * The user's agents: listing with search and status filter, details, creation from a catalog entry
 * (the agent then launches over a few seconds), and deletion.
 */
import express from 'express';
import { z } from 'zod';
import { AGENT_STATUSES } from '../store/statuses';
import type { CatalogAgent, EnvironmentSpec } from '../store/seed-schema';
import type { PlatformStore } from '../store/store';
import {
  HttpError,
  matchesText,
  nonBlank,
  notFound,
  page,
  pagingQuery,
  parseBody,
  parseQuery,
  repeated,
} from './http';
import { agentDetails, agentListItem, type ConsoleContext } from './wire';

const listQuery = z.object({
  ...pagingQuery,
  search: z.string().optional(),
  statuses: repeated(z.enum(AGENT_STATUSES)),
});

const secretRef = z.object({ id: nonBlank, version: z.string().optional() });

const environment = z.object({
  rawEnvs: z.record(z.string(), z.string()),
  secretEnvs: z.record(z.string(), secretRef),
});

const scaling = z.object({
  minScale: z.number().int().min(0),
  maxScale: z.number().int().min(1),
  scalingRules: z.object({ rps: z.object({ value: z.number().positive() }) }),
  isScaleUpAllSystem: z.boolean(),
  isKeepAlive: z.boolean(),
  keepAliveDuration: z.object({
    hours: z.number().int().min(0),
    minutes: z.number().int().min(0),
    seconds: z.number().int().min(0),
  }),
});

const integrationOptions = z.object({
  authOptions: z.object({
    isEnabled: z.boolean(),
    serviceAccountId: z.string(),
    type: z.enum([
      'AUTHENTICATION_TYPE_UNKNOWN',
      'AUTHENTICATION_TYPE_TOKEN_BASED',
      'AUTHENTICATION_TYPE_KEY_BASED',
    ]),
  }),
  logging: z.object({ isEnabledLogging: z.boolean(), logGroupId: z.string() }),
});

const mcpServerCatalogRequest = z.object({
  projectId: nonBlank,
  name: nonBlank,
  description: z.string(),
  imageSource: z.object({ marketplaceMcpServerId: nonBlank }),
  instanceTypeId: z.string(),
  exposedPorts: z.array(z.unknown()),
  scaling,
  environmentOptions: environment,
  allowedTools: z.array(z.string()),
});

export const createAgentSchema = z.object({
  name: nonBlank,
  description: z.string(),
  options: z.object({
    prompt: z.object({ systemPrompt: z.string() }),
    env: environment,
    scaling,
  }),
  instanceTypeId: z.string(),
  exportedPorts: z.array(z.unknown()),
  integrationOptions,
  imageSource: z.object({ marketplaceAgentId: nonBlank }),
  mcpServers: z.array(z.unknown()),
  mcpServerCatalogRequests: z.array(mcpServerCatalogRequest),
});

type CreateAgentBody = z.infer<typeof createAgentSchema>;

/** Every required variable of the environment has a value, and every secret named exists. */
function checkEnvironment(
  store: PlatformStore,
  spec: EnvironmentSpec,
  given: CreateAgentBody['options']['env'],
  owner: string,
): void {
  for (const [name, variable] of Object.entries(spec.rawEnvs)) {
    if (variable.isRequired && !given.rawEnvs[name]?.trim()) {
      throw new HttpError(400, `Variable ${name} of ${owner} is required`);
    }
  }
  for (const [name, variable] of Object.entries(spec.secretEnvs)) {
    if (variable.isRequired && !given.secretEnvs[name]) {
      throw new HttpError(400, `Secret variable ${name} of ${owner} is required`);
    }
  }
  for (const [name, ref] of Object.entries(given.secretEnvs)) {
    if (!store.secret(ref.id)) {
      throw new HttpError(400, `Secret ${ref.id} bound to ${name} of ${owner} does not exist`);
    }
  }
}

function createAgent(store: PlatformStore, projectId: string, body: CreateAgentBody) {
  const catalogAgent: CatalogAgent | undefined = store.catalogAgent(
    body.imageSource.marketplaceAgentId,
  );
  if (!catalogAgent) throw notFound('Predefined agent', body.imageSource.marketplaceAgentId);
  checkEnvironment(
    store,
    catalogAgent.environmentOptions,
    body.options.env,
    `agent ${catalogAgent.name}`,
  );
  const mcpServers = body.mcpServerCatalogRequests.map((request) => {
    const id = request.imageSource.marketplaceMcpServerId;
    const spec = catalogAgent.mcpServers.find((server) => server.id === id);
    if (!spec)
      throw new HttpError(400, `MCP server ${id} is not part of agent ${catalogAgent.name}`);
    if (request.projectId !== projectId) {
      throw new HttpError(
        400,
        `MCP server ${request.name} names project ${request.projectId}, not ${projectId}`,
      );
    }
    checkEnvironment(
      store,
      spec.environmentOptions,
      request.environmentOptions,
      `MCP server ${spec.name}`,
    );
    return {
      name: request.name,
      description: request.description,
      rawEnvs: request.environmentOptions.rawEnvs,
      secretEnvs: request.environmentOptions.secretEnvs,
      tools: request.allowedTools,
      marketplaceMcpServerId: id,
    };
  });
  return store.addAgent({
    name: body.name,
    description: body.description,
    demoAgent: catalogAgent.demoAgent,
    marketplaceAgentId: catalogAgent.id,
    systemPrompt: body.options.prompt.systemPrompt,
    rawEnvs: body.options.env.rawEnvs,
    secretEnvs: body.options.env.secretEnvs,
    mcpServers,
  });
}

export function agentsRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router({ mergeParams: true });

  router.get('/', (req, res) => {
    const query = parseQuery(listQuery, req.query);
    const store = ctx.store();
    // Newest first; agents created in the same millisecond keep the order of their creation.
    const matching = [...store.agents.values()]
      .reverse()
      .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
      .filter((agent) => matchesText(`${agent.name}\n${agent.description}`, query.search))
      .filter(
        (agent) => !query.statuses.length || query.statuses.includes(store.agentStatus(agent)),
      );
    res.json({
      data: page(matching, query.offset, query.limit).map((agent) => agentListItem(ctx, agent)),
      total: matching.length,
    });
  });

  router.get('/:agentId', (req, res) => {
    const agent = ctx.store().agents.get(req.params.agentId!);
    if (!agent) throw notFound('Agent', req.params.agentId!);
    res.json({ agent: agentDetails(ctx, agent) });
  });

  router.post('/', (req, res) => {
    const body = parseBody(createAgentSchema, req.body);
    const agent = createAgent(ctx.store(), (req.params as { projectId: string }).projectId, body);
    res.status(200).json({ agentId: agent.id });
  });

  router.delete('/:agentId', (req, res) => {
    if (!ctx.store().deleteAgent(req.params.agentId!)) throw notFound('Agent', req.params.agentId!);
    res.json({});
  });

  return router;
}
