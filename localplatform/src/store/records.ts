/** The platform's records as the store keeps them (wire shapes are built in `console/`). */
import type { AgentStatus, McpServerStatus } from './statuses';
import type { CatalogAgent } from './seed-schema';

export interface SecretRef {
  id: string;
  version?: string;
}

export interface McpServerRecord {
  id: string;
  agentId: string;
  name: string;
  description: string;
  /** A fixed status, or the time (ms) its launch began; the status then follows the launch steps. */
  status: McpServerStatus | { launchedAt: number };
  rawEnvs: Record<string, string | { defaultValue: string }>;
  secretEnvs: Record<string, SecretRef>;
  tools: string[];
  marketplaceMcpServerId?: string;
}

export interface AgentRecord {
  id: string;
  name: string;
  description: string;
  status: AgentStatus | { launchedAt: number };
  /** The demo agent (slug under `/agents/`) that answers for it; empty for an external agent. */
  demoAgent: string;
  /** The public URL of an agent that runs outside the platform (`--external-agent`). */
  externalUrl?: string;
  marketplaceAgentId?: string;
  systemPrompt: string;
  rawEnvs: Record<string, string>;
  secretEnvs: Record<string, SecretRef>;
  mcpServerIds: string[];
  createdAt: string;
  updatedAt: string;
}

export interface SecretRecord {
  id: string;
  name: string;
  description: string;
  primaryVersionId: string;
}

export interface MessageAnchor {
  taskId: string;
  /** Regenerated answers of the task, oldest first. */
  regeneratedTasksId: string[];
}

export interface SessionRecord {
  id: string;
  name: string;
  agentId: string;
  description: string;
  logoUri: string;
  isArchived: boolean;
  createdAt?: string;
  updatedAt?: string;
  messageAnchors: MessageAnchor[];
  /** Set by a regeneration report: the next registered task is a new version of this anchor. */
  regeneratingAnchor?: number;
}

export type { CatalogAgent };
