/**
 * The platform's data, in memory: the project, secrets, catalog, the user's agents with their MCP
 * servers, and chat sessions. Built from the seed and rebuilt on reset. Statuses of launching agents
 * are computed from the clock, so nothing here runs timers.
 */
import { randomUUID } from 'node:crypto';
import type { Seed, SeedAnchor } from './seed-schema';
import { resolveMoment } from './seed';
import type {
  AgentRecord,
  CatalogAgent,
  McpServerRecord,
  MessageAnchor,
  SecretRecord,
  SessionRecord,
} from './records';
import {
  AGENT_LAUNCH_STEPS,
  MCP_LAUNCH_STEPS,
  launchStatus,
  type AgentStatus,
  type McpServerStatus,
} from './statuses';

export interface StoreClock {
  now(): number;
  speed(): number;
}

export class PlatformStore {
  readonly project: Seed['project'];
  readonly catalog: CatalogAgent[];
  readonly secrets: SecretRecord[];
  readonly agents = new Map<string, AgentRecord>();
  readonly mcpServers = new Map<string, McpServerRecord>();
  readonly sessions = new Map<string, SessionRecord>();

  constructor(
    seed: Seed,
    private readonly clock: StoreClock,
  ) {
    const now = new Date(clock.now());
    this.project = seed.project;
    this.catalog = structuredClone(seed.catalog);
    this.secrets = seed.secrets.map((secret) => ({ ...secret }));
    for (const agent of seed.agents) {
      const createdAt = new Date(now.getTime() - agent.createdDaysAgo * 86_400_000).toISOString();
      for (const server of agent.mcpServers) {
        this.mcpServers.set(server.id, {
          id: server.id,
          agentId: agent.id,
          name: server.name,
          description: server.description,
          status: server.status,
          rawEnvs: { ...server.rawEnvs },
          secretEnvs: { ...server.secretEnvs },
          tools: [...server.tools],
        });
      }
      this.agents.set(agent.id, {
        id: agent.id,
        name: agent.name,
        description: agent.description,
        status: agent.status,
        demoAgent: agent.demoAgent ?? '',
        ...(agent.publicUrl ? { externalUrl: agent.publicUrl } : {}),
        ...(agent.marketplaceAgentId ? { marketplaceAgentId: agent.marketplaceAgentId } : {}),
        systemPrompt: '',
        rawEnvs: {},
        secretEnvs: {},
        mcpServerIds: agent.mcpServers.map((server) => server.id),
        createdAt,
        updatedAt: createdAt,
      });
    }
    for (const session of seed.sessions) {
      const updated = session.updated
        ? resolveMoment(session.updated, now).toISOString()
        : undefined;
      this.sessions.set(session.id, {
        id: session.id,
        name: session.name,
        agentId: session.agentId,
        description: '',
        logoUri: '',
        isArchived: false,
        ...(updated ? { createdAt: updated, updatedAt: updated } : {}),
        messageAnchors: session.messageAnchors.map((anchor, index) =>
          placeholderAnchor(session.id, anchor, index),
        ),
      });
    }
  }

  nowIso(): string {
    return new Date(this.clock.now()).toISOString();
  }

  agentStatus(agent: AgentRecord): AgentStatus {
    if (typeof agent.status === 'string') return agent.status;
    const status = launchStatus(
      AGENT_LAUNCH_STEPS,
      this.clock.now() - agent.status.launchedAt,
      this.clock.speed(),
    );
    // Once running it stays so: the launch is over.
    if (status === 'AGENT_STATUS_RUNNING') agent.status = status;
    return status;
  }

  mcpServerStatus(server: McpServerRecord): McpServerStatus {
    if (typeof server.status === 'string') return server.status;
    const status = launchStatus(
      MCP_LAUNCH_STEPS,
      this.clock.now() - server.status.launchedAt,
      this.clock.speed(),
    );
    if (status === 'MCP_SERVER_STATUS_RUNNING') server.status = status;
    return status;
  }

  catalogAgent(id: string): CatalogAgent | undefined {
    return this.catalog.find((agent) => agent.id === id);
  }

  secret(id: string): SecretRecord | undefined {
    return this.secrets.find((secret) => secret.id === id);
  }

  /** Creates an agent that starts launching now; its MCP servers launch with it. */
  addAgent(input: {
    name: string;
    description: string;
    demoAgent: string;
    marketplaceAgentId: string;
    systemPrompt: string;
    rawEnvs: Record<string, string>;
    secretEnvs: AgentRecord['secretEnvs'];
    mcpServers: Array<Omit<McpServerRecord, 'id' | 'agentId' | 'status'>>;
  }): AgentRecord {
    const launchedAt = this.clock.now();
    const agentId = randomUUID();
    const mcpServerIds = input.mcpServers.map((server) => {
      const id = randomUUID();
      this.mcpServers.set(id, { ...server, id, agentId, status: { launchedAt } });
      return id;
    });
    const now = this.nowIso();
    const agent: AgentRecord = {
      id: agentId,
      name: input.name,
      description: input.description,
      status: { launchedAt },
      demoAgent: input.demoAgent,
      marketplaceAgentId: input.marketplaceAgentId,
      systemPrompt: input.systemPrompt,
      rawEnvs: input.rawEnvs,
      secretEnvs: input.secretEnvs,
      mcpServerIds,
      createdAt: now,
      updatedAt: now,
    };
    this.agents.set(agentId, agent);
    return agent;
  }

  /** Removes the agent and its MCP servers; its chat sessions stay, as the platform keeps them. */
  deleteAgent(id: string): boolean {
    const agent = this.agents.get(id);
    if (!agent) return false;
    for (const serverId of agent.mcpServerIds) this.mcpServers.delete(serverId);
    this.agents.delete(id);
    return true;
  }

  addSession(input: {
    name: string;
    agentId: string;
    description: string;
    logoUri: string;
  }): SessionRecord {
    const now = this.nowIso();
    const session: SessionRecord = {
      id: randomUUID(),
      ...input,
      isArchived: false,
      createdAt: now,
      updatedAt: now,
      messageAnchors: [],
    };
    this.sessions.set(session.id, session);
    return session;
  }

  touch(session: SessionRecord): void {
    session.updatedAt = this.nowIso();
  }

  /**
   * Registers a task with its session. A task already registered (a follow-up message continues the
   * same task, for example after an approval) changes nothing. After a regeneration report the task
   * becomes the newest version of the regenerated anchor; otherwise it is a new anchor.
   */
  addSessionTask(session: SessionRecord, taskId: string): void {
    if (findAnchor(session.messageAnchors, taskId) !== -1) return;
    const regenerating = session.regeneratingAnchor;
    delete session.regeneratingAnchor;
    const anchor = regenerating === undefined ? undefined : session.messageAnchors[regenerating];
    if (anchor) anchor.regeneratedTasksId.push(taskId);
    else session.messageAnchors.push({ taskId, regeneratedTasksId: [] });
    this.touch(session);
  }

  /** Marks the anchor that holds the task (as itself or a version) as being answered anew. */
  regenerateSessionTask(session: SessionRecord, taskId: string): boolean {
    const index = findAnchor(session.messageAnchors, taskId);
    if (index === -1) return false;
    session.regeneratingAnchor = index;
    this.touch(session);
    return true;
  }
}

/**
 * A seeded anchor as the store starts with it. Anchors given by a message get ids that name them
 * until the conversation seeding (`conversations.ts`) replaces them with the ids of real tasks.
 */
function placeholderAnchor(sessionId: string, anchor: SeedAnchor, index: number): MessageAnchor {
  if ('taskId' in anchor)
    return { taskId: anchor.taskId, regeneratedTasksId: [...anchor.regeneratedTasksId] };
  const taskId = `${sessionId}-task-${index + 1}`;
  return {
    taskId,
    regeneratedTasksId: Array.from(
      { length: anchor.regenerations },
      (_, k) => `${taskId}-v${k + 2}`,
    ),
  };
}

function findAnchor(anchors: MessageAnchor[], taskId: string): number {
  return anchors.findIndex(
    (anchor) => anchor.taskId === taskId || anchor.regeneratedTasksId.includes(taskId),
  );
}
