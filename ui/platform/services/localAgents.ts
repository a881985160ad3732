import type { Agent, AgentAnswer } from '../records/agent';
import {
  AgentStatus,
  LocalAgentAvailability,
  LocalMcpAvailability,
  McpServerStatus,
} from '../records/enums';
import type { LocalAgent, LocalAgentPage } from '../records/localAgent';

/**
 * Agents run on this machine. How they are installed and run is not built yet: until then the
 * registry lists nothing and knows no agent, and every screen simply shows platform agents only.
 */
export interface LocalAgentRegistry {
  list(params: { offset: number; limit?: number; search?: string }): Promise<LocalAgentPage>;
  get(id: string): Promise<LocalAgent | undefined>;
}

export const emptyLocalAgentRegistry: LocalAgentRegistry = {
  list: async () => ({ items: [], total: 0 }),
  get: async () => undefined,
};

function agentStatusOf(availability: string): AgentStatus {
  switch (availability) {
    case LocalAgentAvailability.Available:
    case LocalAgentAvailability.WarningAvailable:
      return AgentStatus.Running;
    case LocalAgentAvailability.Error:
      return AgentStatus.Failed;
    default:
      return AgentStatus.OnLaunching;
  }
}

function mcpStatusOf(availability: string): McpServerStatus {
  switch (availability) {
    case LocalMcpAvailability.Available:
      return McpServerStatus.Available;
    case LocalMcpAvailability.Error:
      return McpServerStatus.Failed;
    case LocalMcpAvailability.Unknown:
    case LocalMcpAvailability.WaitForLaunch:
      return McpServerStatus.Unknown;
    default:
      return McpServerStatus.OnLaunching;
  }
}

/**
 * Presents a local agent where a platform agent is expected, in the shape of `getAgent`'s answer.
 * An agent the registry does not know gives an empty answer (no `agent`).
 */
export function localAgentAsAgentAnswer(local: LocalAgent | undefined): AgentAnswer {
  if (!local) return {};
  const agent: Agent = {
    id: local.id,
    name: local.name,
    ...(local.description !== undefined ? { description: local.description } : {}),
    publicUrl: (local.url ?? '').trim(),
    status: agentStatusOf(local.availability),
    mcpServers: (local.mcpServers ?? []).map((server) => ({
      id: server.id,
      name: server.name,
      environmentOptions: server.environmentOptions,
      status: mcpStatusOf(server.availability),
    })),
  };
  return { agent };
}
