import type { AgentCreationBody } from '../records/agentCreation';
import type { SessionCreation, SessionUpdate } from '../records/session';
import type * as agents from './agents';
import type { PlatformClients } from './client';
import type * as marketplace from './marketplace';
import type * as sessions from './sessions';

const load = () => import('./operations');

/**
 * Every platform operation bound to the clients it runs on. Each operation but `getHomePage`
 * takes the project id first and checks it before anything is sent; each may take a
 * cancellation signal last. The operations load with the first call (see `./operations`).
 */
export function createPlatformServices({
  consoleClient,
  agentsClient,
  secretsClient,
}: PlatformClients) {
  return {
    getHomePage: async (signal?: AbortSignal) => (await load()).getHomePage(consoleClient, signal),

    getAgents: async (projectId: string, params: agents.AgentListParams, signal?: AbortSignal) =>
      (await load()).agents.getAgents(agentsClient, projectId, params, signal),
    getAgent: async (projectId: string, id: string, signal?: AbortSignal) =>
      (await load()).agents.getAgent(agentsClient, projectId, id, signal),
    createAgent: async (projectId: string, body: AgentCreationBody, signal?: AbortSignal) =>
      (await load()).agents.createAgent(agentsClient, projectId, body, signal),
    deleteAgent: async <A extends { id?: string }>(
      projectId: string,
      agent: A,
      signal?: AbortSignal,
    ) => (await load()).agents.deleteAgent(agentsClient, projectId, agent, signal),

    getCatalogAgents: async (
      projectId: string,
      params: marketplace.CatalogListParams,
      signal?: AbortSignal,
    ) => (await load()).marketplace.getCatalogAgents(agentsClient, projectId, params, signal),
    getCatalogAgent: async (projectId: string, id: string, signal?: AbortSignal) =>
      (await load()).marketplace.getCatalogAgent(agentsClient, projectId, id, signal),

    getMcpServer: async (projectId: string, id: string, signal?: AbortSignal) =>
      (await load()).getMcpServer(agentsClient, projectId, id, signal),
    getSecrets: async (projectId: string, signal?: AbortSignal) =>
      (await load()).getSecrets(secretsClient, projectId, signal),

    searchSessions: async (
      projectId: string,
      params: sessions.SessionSearchParams,
      signal?: AbortSignal,
    ) => (await load()).sessions.searchSessions(agentsClient, projectId, params, signal),
    createSession: async (projectId: string, body: SessionCreation, signal?: AbortSignal) =>
      (await load()).sessions.createSession(agentsClient, projectId, body, signal),
    getSession: async (projectId: string, id: string, signal?: AbortSignal) =>
      (await load()).sessions.getSession(agentsClient, projectId, id, signal),
    updateSession: async (
      projectId: string,
      id: string,
      body: SessionUpdate,
      signal?: AbortSignal,
    ) => (await load()).sessions.updateSession(agentsClient, projectId, id, body, signal),
    deleteSession: async (projectId: string, id: string, signal?: AbortSignal) =>
      (await load()).sessions.deleteSession(agentsClient, projectId, id, signal),
    addSessionTask: async (
      projectId: string,
      sessionId: string,
      taskId: string,
      signal?: AbortSignal,
    ) => (await load()).sessions.addSessionTask(agentsClient, projectId, sessionId, taskId, signal),
    regenerateSessionTask: async (
      projectId: string,
      sessionId: string,
      taskId: string,
      signal?: AbortSignal,
    ) =>
      (await load()).sessions.regenerateSessionTask(
        agentsClient,
        projectId,
        sessionId,
        taskId,
        signal,
      ),
  };
}

export type PlatformServices = ReturnType<typeof createPlatformServices>;
export type { AgentListParams } from './agents';
export type { CatalogListParams } from './marketplace';
export type { SessionSearchParams } from './sessions';
export type { PlatformClient, PlatformClients, PlatformRequest } from './client';
