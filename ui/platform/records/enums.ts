/** Status and type enumerations of the platform, with their values as they travel on the wire. */

export const AgentStatus = {
  Unknown: 'AGENT_STATUS_UNKNOWN',
  ResourceAllocation: 'AGENT_STATUS_RESOURCE_ALLOCATION',
  Pulling: 'AGENT_STATUS_PULLING',
  Running: 'AGENT_STATUS_RUNNING',
  OnSuspension: 'AGENT_STATUS_ON_SUSPENSION',
  Suspended: 'AGENT_STATUS_SUSPENDED',
  OnDeletion: 'AGENT_STATUS_ON_DELETION',
  Deleted: 'AGENT_STATUS_DELETED',
  Failed: 'AGENT_STATUS_FAILED',
  Cooled: 'AGENT_STATUS_COOLED',
  LlmUnavailable: 'AGENT_STATUS_LLM_UNAVAILABLE',
  ToolUnavailable: 'AGENT_STATUS_TOOL_UNAVAILABLE',
  ImageUnavailable: 'AGENT_STATUS_IMAGE_UNAVAILABLE',
  OnResuming: 'AGENT_STATUS_ON_RESUMING',
  OnCreation: 'AGENT_STATUS_ON_CREATION',
  OnLaunching: 'AGENT_STATUS_ON_LAUNCHING',
  OnUpdating: 'AGENT_STATUS_ON_UPDATING',
} as const;
export type AgentStatus = (typeof AgentStatus)[keyof typeof AgentStatus];

export const McpServerStatus = {
  Unknown: 'MCP_SERVER_STATUS_UNKNOWN',
  OnResourceAllocation: 'MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION',
  Available: 'MCP_SERVER_STATUS_AVAILABLE',
  ImageUnavailable: 'MCP_SERVER_STATUS_IMAGE_UNAVAILABLE',
  WaitingForScrapping: 'MCP_SERVER_STATUS_WAITING_FOR_SCRAPPING',
  OnDeletion: 'MCP_SERVER_STATUS_ON_DELETION',
  Deleted: 'MCP_SERVER_STATUS_DELETED',
  OnSuspending: 'MCP_SERVER_STATUS_ON_SUSPENDING',
  Suspended: 'MCP_SERVER_STATUS_SUSPENDED',
  Failed: 'MCP_SERVER_STATUS_FAILED',
  Running: 'MCP_SERVER_STATUS_RUNNING',
  Cooled: 'MCP_SERVER_STATUS_COOLED',
  OnResuming: 'MCP_SERVER_STATUS_ON_RESUMING',
  OnCreation: 'MCP_SERVER_STATUS_ON_CREATION',
  OnLaunching: 'MCP_SERVER_STATUS_ON_LAUNCHING',
  OnUpdating: 'MCP_SERVER_STATUS_ON_UPDATING',
} as const;
export type McpServerStatus = (typeof McpServerStatus)[keyof typeof McpServerStatus];

export const AuthenticationType = {
  Unknown: 'AUTHENTICATION_TYPE_UNKNOWN',
  TokenBased: 'AUTHENTICATION_TYPE_TOKEN_BASED',
  KeyBased: 'AUTHENTICATION_TYPE_KEY_BASED',
} as const;
export type AuthenticationType = (typeof AuthenticationType)[keyof typeof AuthenticationType];

/**
 * The statuses of agents that the user's agent list shows, in the order they are sent as the
 * list's status filter. An agent outside this group counts as unavailable.
 */
export const activeAgentStatuses: readonly AgentStatus[] = [
  AgentStatus.Running,
  AgentStatus.Cooled,
  AgentStatus.OnCreation,
  AgentStatus.OnLaunching,
  AgentStatus.ResourceAllocation,
  AgentStatus.Pulling,
];

/** Statuses in which an agent answers chats; the other active ones mean it is still launching. */
export const readyAgentStatuses: readonly AgentStatus[] = [AgentStatus.Running, AgentStatus.Cooled];

export function isActiveAgentStatus(status: string | undefined): boolean {
  return activeAgentStatuses.includes(status as AgentStatus);
}

export function isReadyAgentStatus(status: string | undefined): boolean {
  return readyAgentStatuses.includes(status as AgentStatus);
}

export function isLaunchingAgentStatus(status: string | undefined): boolean {
  return isActiveAgentStatus(status) && !isReadyAgentStatus(status);
}

/** Availability of a local agent as the local-agent registry reports it. */
export const LocalAgentAvailability = {
  Unknown: 'Unknown',
  Loading: 'Loading',
  Error: 'Error',
  Available: 'Available',
  WarningAvailable: 'WarningAvailable',
} as const;
export type LocalAgentAvailability =
  (typeof LocalAgentAvailability)[keyof typeof LocalAgentAvailability];

/** Availability of a local agent's MCP server as the local-agent registry reports it. */
export const LocalMcpAvailability = {
  Unknown: 'Unknown',
  Loading: 'Loading',
  Error: 'Error',
  Available: 'Available',
  WaitForLaunch: 'WaitForLaunch',
} as const;
export type LocalMcpAvailability = (typeof LocalMcpAvailability)[keyof typeof LocalMcpAvailability];
