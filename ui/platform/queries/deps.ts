import type { QueryClient } from '@tanstack/react-query';
import type { PlatformServices } from '../services';
import type { LocalAgentRegistry } from '../services/localAgents';

/** A page of the device chat store. */
export interface LocalChatPage<Chat = unknown> {
  total: number;
  items: Chat[];
}

/**
 * What the queries need from the device chat store (kept in the conversation layer, which builds
 * on this one, so it is handed in rather than imported).
 */
export interface LocalChatListing<Chat = unknown> {
  listChatsPaginated(
    offset: number,
    limit: number,
    search: string | undefined,
    order: 'asc' | 'desc',
  ): Promise<LocalChatPage<Chat>>;
  listChatsByAgentPaginated(
    agentId: string,
    offset: number,
    limit: number,
    order: 'asc' | 'desc',
  ): Promise<LocalChatPage<Chat>>;
  deleteChat(id: string): Promise<void>;
}

/** Everything the cached queries and mutations work with. */
export interface PlatformQueryDeps {
  queryClient: QueryClient;
  services: PlatformServices;
  localAgents: LocalAgentRegistry;
  localChats: LocalChatListing;
}

/** Until the device chat store is connected it lists nothing. */
export const emptyLocalChatListing: LocalChatListing = {
  listChatsPaginated: async () => ({ total: 0, items: [] }),
  listChatsByAgentPaginated: async () => ({ total: 0, items: [] }),
  deleteChat: async () => {
    throw new Error('deleteChat: the device chat store is not connected');
  },
};
