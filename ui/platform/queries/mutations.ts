import type { Query, QueryClient } from '@tanstack/react-query';
import type { AgentCreationBody } from '../records/agentCreation';
import type { PlatformQueryDeps } from './deps';
import { MutationKey, QueryKey, queryKeys } from './keys';
import { fetchProjectId } from './projectId';

/**
 * Every cached key that has "GET_USER_AGENTS" as an element, whatever its parameters: the "My
 * agents" tab and the sidebar keep separate entries, and both must show a new or removed agent.
 */
export function hasUserAgentsElement(query: Pick<Query, 'queryKey'>): boolean {
  return query.queryKey.includes(QueryKey.userAgents);
}

function invalidateUserAgents(queryClient: QueryClient) {
  return queryClient.invalidateQueries({ predicate: hasUserAgentsElement });
}

/** The chat lists a change of one agent's chats touches, refreshed one after the other. */
async function invalidateChatLists(queryClient: QueryClient, agentId: string) {
  await queryClient.invalidateQueries({ queryKey: queryKeys.sessions(agentId) });
  await queryClient.invalidateQueries({ queryKey: queryKeys.desktopChats(agentId) });
  await queryClient.invalidateQueries({ queryKey: [QueryKey.allSessions] });
}

/** Launches a catalog agent into the current project. */
export function createAgentMutation({ queryClient, services }: PlatformQueryDeps) {
  return {
    mutationKey: [MutationKey.createAgent],
    mutationFn: async (body: AgentCreationBody) => {
      const projectId = await fetchProjectId(queryClient, services);
      // The MCP servers are created in the same project as the agent.
      const mcpServerCatalogRequests = body.mcpServerCatalogRequests.map((request) =>
        request.projectId === '' ? { ...request, projectId } : request,
      );
      return services.createAgent(projectId, { ...body, mcpServerCatalogRequests });
    },
    onSuccess: () => invalidateUserAgents(queryClient),
  };
}

/** Deletes an agent given its list record; resolves with that record. */
export function deleteAgentMutation<A extends { id?: string }>({
  queryClient,
  services,
}: PlatformQueryDeps) {
  return {
    mutationKey: [MutationKey.deleteAgent],
    mutationFn: async (agent: A) => {
      const projectId = await fetchProjectId(queryClient, services);
      return services.deleteAgent(projectId, agent);
    },
    onSuccess: () => invalidateUserAgents(queryClient),
  };
}

export const SESSION_NOT_FOUND = 'Session not found';

export interface RenameSessionInput {
  chat: { id: string };
  name: string;
}

/**
 * Renames a chat of the given agent. The session is read first so that its description, logo and
 * archive flag are sent back as they are now.
 */
export function renameSessionMutation(
  { queryClient, services }: PlatformQueryDeps,
  agentId: string,
) {
  return {
    mutationKey: [MutationKey.renameSession, agentId],
    mutationFn: async ({ chat, name }: RenameSessionInput) => {
      const projectId = await fetchProjectId(queryClient, services);
      const { session } = await services.getSession(projectId, chat.id);
      if (!session?.id) throw new Error(SESSION_NOT_FOUND);
      return services.updateSession(projectId, session.id, {
        name,
        description: session.description ?? '',
        logoUri: session.logoUri ?? '',
        isArchived: session.isArchived ?? false,
      });
    },
    onSuccess: () => invalidateChatLists(queryClient, agentId),
  };
}

export interface DeleteSessionInput {
  chatId: string;
  agentId: string;
  /** Where the chat is kept: a platform session (the default) or the device chat store. */
  chatStorage?: 'session' | 'desktop';
}

/** Deletes a chat: on the platform, or for a device chat only in the device chat store. */
export function deleteSessionMutation({ queryClient, services, localChats }: PlatformQueryDeps) {
  return {
    mutationKey: [MutationKey.deleteSession],
    mutationFn: async ({ chatId, chatStorage = 'session' }: DeleteSessionInput) => {
      if (chatStorage === 'desktop') {
        await localChats.deleteChat(chatId);
        return;
      }
      const projectId = await fetchProjectId(queryClient, services);
      await services.deleteSession(projectId, chatId);
    },
    onSuccess: async (_result: void, { agentId, chatStorage }: DeleteSessionInput) => {
      await invalidateChatLists(queryClient, agentId);
      if (chatStorage === 'desktop') {
        await queryClient.invalidateQueries({ queryKey: [QueryKey.allLocalChats] });
      }
    },
  };
}

/** After a new chat's session is created: the agent's chat list, then every global chat list. */
export async function refreshAfterSessionCreated(queryClient: QueryClient, agentId: string) {
  await queryClient.invalidateQueries({ queryKey: queryKeys.sessions(agentId) });
  await queryClient.invalidateQueries({ queryKey: [QueryKey.allSessions] });
}

/** After a chat's exchanges end: the agent's platform and device chat lists. */
export async function refreshAgentChatLists(queryClient: QueryClient, agentId: string) {
  await queryClient.invalidateQueries({ queryKey: queryKeys.sessions(agentId) });
  await queryClient.invalidateQueries({ queryKey: queryKeys.desktopChats(agentId) });
}
