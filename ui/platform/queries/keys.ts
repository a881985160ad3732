/**
 * Keys of the cached platform reads and of the mutations that change them. A key given with fewer
 * elements matches every cached key that starts with them: `['GET_ALL_SESSIONS']` reaches the
 * entry of every search text.
 */

export const QueryKey = {
  userAgents: 'GET_USER_AGENTS',
  catalogAgents: 'GET_CATALOG_AGENTS',
  agent: 'GET_AGENT',
  catalogAgent: 'GET_CATALOG_AGENT',
  mcpServer: 'GET_MCP_SERVER',
  secrets: 'GET_SECRETS',
  localAgents: 'LOCAL_AGENTS',
  sessions: 'GET_SESSIONS',
  allSessions: 'GET_ALL_SESSIONS',
  allLocalChats: 'GET_ALL_LOCAL_CHATS',
  desktopChats: 'GET_CHATS_DESKTOP',
  appSettings: 'APP_SETTINGS',
} as const;

export const MutationKey = {
  homePage: 'console-home-page',
  createAgent: 'CREATE_AGENT',
  deleteAgent: 'DELETE_AGENT',
  renameSession: 'RENAME_SESSION',
  deleteSession: 'DELETE_SESSION',
} as const;

/** Parameters of a listed page as a screen passes them; `enabled` is not part of the key. */
export interface ListParams {
  limit?: number;
  offset?: number;
  search?: string;
  enabled?: boolean;
}

/** "PARAMS=" and the parameters as JSON text, in the caller's order, without `enabled`. */
export function paramsElement(params: ListParams): string {
  const { enabled: _enabled, ...rest } = params;
  return `PARAMS=${JSON.stringify(rest)}`;
}

export const queryKeys = {
  userAgents: (params: ListParams) => [QueryKey.userAgents, paramsElement(params)] as const,
  catalogAgents: (params: ListParams) => [QueryKey.catalogAgents, paramsElement(params)] as const,
  agent: (agentId: string) => [QueryKey.agent, agentId] as const,
  catalogAgent: (catalogId: string) => [QueryKey.catalogAgent, catalogId] as const,
  mcpServer: (mcpServerId: string) => [QueryKey.mcpServer, mcpServerId] as const,
  secrets: () => [QueryKey.secrets] as const,
  localAgentList: (params: ListParams) => [QueryKey.localAgents, 'list', params] as const,
  localAgent: (agentId: string) => [QueryKey.localAgents, 'detail', agentId] as const,
  sessions: (agentId: string) => [QueryKey.sessions, agentId] as const,
  allSessions: (search?: string) => [QueryKey.allSessions, search ?? ''] as const,
  allLocalChats: (search?: string) => [QueryKey.allLocalChats, search ?? ''] as const,
  desktopChats: (agentId: string) => [QueryKey.desktopChats, agentId] as const,
  appSettings: () => [QueryKey.appSettings] as const,
};
