/** Status values as the platform writes them on the wire. */
export const AGENT_STATUSES = [
  'AGENT_STATUS_UNKNOWN',
  'AGENT_STATUS_RESOURCE_ALLOCATION',
  'AGENT_STATUS_PULLING',
  'AGENT_STATUS_RUNNING',
  'AGENT_STATUS_ON_SUSPENSION',
  'AGENT_STATUS_SUSPENDED',
  'AGENT_STATUS_ON_DELETION',
  'AGENT_STATUS_DELETED',
  'AGENT_STATUS_FAILED',
  'AGENT_STATUS_COOLED',
  'AGENT_STATUS_LLM_UNAVAILABLE',
  'AGENT_STATUS_TOOL_UNAVAILABLE',
  'AGENT_STATUS_IMAGE_UNAVAILABLE',
  'AGENT_STATUS_ON_RESUMING',
  'AGENT_STATUS_ON_CREATION',
  'AGENT_STATUS_ON_LAUNCHING',
  'AGENT_STATUS_ON_UPDATING',
] as const;

export type AgentStatus = (typeof AGENT_STATUSES)[number];

export const MCP_SERVER_STATUSES = [
  'MCP_SERVER_STATUS_UNKNOWN',
  'MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION',
  'MCP_SERVER_STATUS_AVAILABLE',
  'MCP_SERVER_STATUS_IMAGE_UNAVAILABLE',
  'MCP_SERVER_STATUS_WAITING_FOR_SCRAPPING',
  'MCP_SERVER_STATUS_ON_DELETION',
  'MCP_SERVER_STATUS_DELETED',
  'MCP_SERVER_STATUS_ON_SUSPENDING',
  'MCP_SERVER_STATUS_SUSPENDED',
  'MCP_SERVER_STATUS_FAILED',
  'MCP_SERVER_STATUS_RUNNING',
  'MCP_SERVER_STATUS_COOLED',
  'MCP_SERVER_STATUS_ON_RESUMING',
  'MCP_SERVER_STATUS_ON_CREATION',
  'MCP_SERVER_STATUS_ON_LAUNCHING',
  'MCP_SERVER_STATUS_ON_UPDATING',
] as const;

export type McpServerStatus = (typeof MCP_SERVER_STATUSES)[number];

/**
 * What a newly created agent goes through before it runs, with the time (in milliseconds at speed
 * 1) at which each status begins.
 */
export const AGENT_LAUNCH_STEPS: ReadonlyArray<{ at: number; status: AgentStatus }> = [
  { at: 0, status: 'AGENT_STATUS_ON_CREATION' },
  { at: 1000, status: 'AGENT_STATUS_RESOURCE_ALLOCATION' },
  { at: 2000, status: 'AGENT_STATUS_PULLING' },
  { at: 3500, status: 'AGENT_STATUS_ON_LAUNCHING' },
  { at: 5000, status: 'AGENT_STATUS_RUNNING' },
];

/** The MCP servers created with an agent come up beside it. */
export const MCP_LAUNCH_STEPS: ReadonlyArray<{ at: number; status: McpServerStatus }> = [
  { at: 0, status: 'MCP_SERVER_STATUS_ON_CREATION' },
  { at: 1000, status: 'MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION' },
  { at: 3000, status: 'MCP_SERVER_STATUS_ON_LAUNCHING' },
  { at: 4500, status: 'MCP_SERVER_STATUS_RUNNING' },
];

/** The status reached `elapsedMs` after a launch began, at the given speed. */
export function launchStatus<S>(
  steps: ReadonlyArray<{ at: number; status: S }>,
  elapsedMs: number,
  speed: number,
): S {
  const scaled = elapsedMs * speed;
  let current = steps[0]!.status;
  for (const step of steps) if (scaled >= step.at) current = step.status;
  return current;
}
