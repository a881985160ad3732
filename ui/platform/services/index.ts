import type { AgentCreationBody } from '../records/agentCreation';
import type { SessionCreation, SessionUpdate } from '../records/session';
import * as agents from './agents';
import * as marketplace from './marketplace';
import type { PlatformClients } from './client';
import { getHomePage } from './homePage';
import { getMcpServer } from './mcp';
import { getSecrets } from './secrets';
import * as sessions from './sessions';

/**
 * Every platform operation bound to the clients it runs on. Each operation but `getHomePage`
 * takes the project id first and checks it before anything is sent; each may take a
 * cancellation signal last.
 */
export function createPlatformServices({
  consoleClient,
  agentsClient,
  secretsClient,
}: PlatformClients) {
  return {
    getHomePage: (signal?: AbortSignal) => getHomePage(consoleClient, signal),

    getAgents: (projectId: string, params: agents.AgentListParams, signal?: AbortSignal) =>
      agents.getAgents(agentsClient, projectId, params, signal),
    getAgent: (projectId: string, id: string, signal?: AbortSignal) =>
      agents.getAgent(agentsClient, projectId, id, signal),
    createAgent: (projectId: string, body: AgentCreationBody, signal?: AbortSignal) =>
      agents.createAgent(agentsClient, projectId, body, signal),
    deleteAgent: <A extends { id?: string }>(projectId: string, agent: A, signal?: AbortSignal) =>
      agents.deleteAgent(agentsClient, projectId, agent, signal),

    getCatalogAgents: (
      projectId: string,
      params: marketplace.CatalogListParams,
      signal?: AbortSignal,
    ) => marketplace.getCatalogAgents(agentsClient, projectId, params, signal),
    getCatalogAgent: (projectId: string, id: string, signal?: AbortSignal) =>
      marketplace.getCatalogAgent(agentsClient, projectId, id, signal),

    getMcpServer: (projectId: string, id: string, signal?: AbortSignal) =>
      getMcpServer(agentsClient, projectId, id, signal),
    getSecrets: (projectId: string, signal?: AbortSignal) =>
      getSecrets(secretsClient, projectId, signal),

    searchSessions: (
      projectId: string,
      params: sessions.SessionSearchParams,
      signal?: AbortSignal,
    ) => sessions.searchSessions(agentsClient, projectId, params, signal),
    createSession: (projectId: string, body: SessionCreation, signal?: AbortSignal) =>
      sessions.createSession(agentsClient, projectId, body, signal),
    getSession: (projectId: string, id: string, signal?: AbortSignal) =>
      sessions.getSession(agentsClient, projectId, id, signal),
    updateSession: (projectId: string, id: string, body: SessionUpdate, signal?: AbortSignal) =>
      sessions.updateSession(agentsClient, projectId, id, body, signal),
    deleteSession: (projectId: string, id: string, signal?: AbortSignal) =>
      sessions.deleteSession(agentsClient, projectId, id, signal),
    addSessionTask: (projectId: string, sessionId: string, taskId: string, signal?: AbortSignal) =>
      sessions.addSessionTask(agentsClient, projectId, sessionId, taskId, signal),
    regenerateSessionTask: (
      projectId: string,
      sessionId: string,
      taskId: string,
      signal?: AbortSignal,
    ) => sessions.regenerateSessionTask(agentsClient, projectId, sessionId, taskId, signal),
  };
}

export type PlatformServices = ReturnType<typeof createPlatformServices>;
export type { AgentListParams } from './agents';
export type { CatalogListParams } from './marketplace';
export type { SessionSearchParams } from './sessions';
export type { PlatformClient, PlatformClients, PlatformRequest } from './client';
