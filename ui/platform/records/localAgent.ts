import type { EnvironmentSpec } from './marketplace';
import type { LocalAgentAvailability, LocalMcpAvailability } from './enums';

/** An MCP server of a local agent as the local-agent registry reports it. */
export interface LocalMcpServer {
  id: string;
  name: string;
  availability: LocalMcpAvailability | string;
  environmentOptions?: EnvironmentSpec | Record<string, unknown>;
}

/** An agent run on this machine rather than on the platform. */
export interface LocalAgent {
  id: string;
  name: string;
  description?: string;
  url?: string;
  availability: LocalAgentAvailability | string;
  mcpServers?: LocalMcpServer[];
}

export interface LocalAgentPage {
  items: LocalAgent[];
  total: number;
}
