/** The store's records in the shape the console API answers with. */
import type { PlatformStore } from '../store/store';
import type {
  AgentRecord,
  CatalogAgent,
  McpServerRecord,
  SecretRecord,
  SessionRecord,
} from '../store/records';

export interface ConsoleContext {
  /** The store in use (a reset replaces it). */
  store(): PlatformStore;
  publicBaseUrl: string;
}

export function agentPublicUrl(ctx: ConsoleContext, agent: AgentRecord): string {
  return agent.externalUrl ?? `${ctx.publicBaseUrl}/agents/${agent.demoAgent}`;
}

export function agentListItem(ctx: ConsoleContext, agent: AgentRecord) {
  return {
    id: agent.id,
    name: agent.name,
    description: agent.description,
    status: ctx.store().agentStatus(agent),
    publicUrl: agentPublicUrl(ctx, agent),
    createdAt: agent.createdAt,
    updatedAt: agent.updatedAt,
  };
}

export function agentDetails(ctx: ConsoleContext, agent: AgentRecord) {
  const store = ctx.store();
  return {
    ...agentListItem(ctx, agent),
    ...(agent.marketplaceAgentId
      ? { imageSource: { marketplaceAgentId: agent.marketplaceAgentId } }
      : {}),
    options: {
      prompt: { systemPrompt: agent.systemPrompt },
      env: { rawEnvs: agent.rawEnvs, secretEnvs: agent.secretEnvs },
    },
    mcpServers: agent.mcpServerIds.flatMap((id) => {
      const server = store.mcpServers.get(id);
      return server
        ? [{ mcpServerId: server.id, name: server.name, status: store.mcpServerStatus(server) }]
        : [];
    }),
  };
}

export function mcpServerDetails(ctx: ConsoleContext, server: McpServerRecord) {
  return {
    id: server.id,
    agentId: server.agentId,
    name: server.name,
    description: server.description,
    status: ctx.store().mcpServerStatus(server),
    environmentOptions: { rawEnvs: server.rawEnvs, secretEnvs: server.secretEnvs },
    allowedTools: server.tools,
    ...(server.marketplaceMcpServerId
      ? { imageSource: { marketplaceMcpServerId: server.marketplaceMcpServerId } }
      : {}),
  };
}

function logoUri(ctx: ConsoleContext, agent: CatalogAgent) {
  return agent.logoPath ? { zentrovaLogoUri: `${ctx.publicBaseUrl}${agent.logoPath}` } : {};
}

export function catalogListItem(ctx: ConsoleContext, agent: CatalogAgent) {
  return {
    id: agent.id,
    name: agent.name,
    labelName: agent.labelName,
    previewDescription: agent.previewDescription,
    ...logoUri(ctx, agent),
  };
}

export function predefinedAgent(ctx: ConsoleContext, agent: CatalogAgent) {
  return {
    ...catalogListItem(ctx, agent),
    recommendedSystemPrompt: agent.recommendedSystemPrompt,
    exposedPorts: agent.exposedPorts,
    environmentOptions: agent.environmentOptions,
    mcpServers: agent.mcpServers.map((server) => ({
      id: server.id,
      name: server.name,
      previewDescription: server.previewDescription,
      exposedPorts: server.exposedPorts,
      environmentOptions: server.environmentOptions,
      tools: server.tools,
    })),
  };
}

export function secretItem(secret: SecretRecord) {
  return {
    id: secret.id,
    name: secret.name,
    description: secret.description,
    primary: { id: secret.primaryVersionId, state: 'ENABLED' },
  };
}

export function sessionItem(session: SessionRecord) {
  return {
    id: session.id,
    name: session.name,
    agentId: session.agentId,
    description: session.description,
    logoUri: session.logoUri,
    isArchived: session.isArchived,
    ...(session.createdAt ? { createdAt: session.createdAt } : {}),
    ...(session.updatedAt ? { updatedAt: session.updatedAt } : {}),
    messageAnchors: session.messageAnchors.map((anchor) => ({
      taskId: anchor.taskId,
      regeneratedTasksId: [...anchor.regeneratedTasksId],
    })),
    ...(session.messageAnchors.length ? { lastTaskId: lastTaskId(session) } : {}),
  };
}

/** The newest task of the session: the last anchor's newest version. */
function lastTaskId(session: SessionRecord): string {
  const last = session.messageAnchors.at(-1)!;
  return last.regeneratedTasksId.at(-1) ?? last.taskId;
}
