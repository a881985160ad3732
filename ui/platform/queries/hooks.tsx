import { useInfiniteQuery, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { PlatformServices } from '../services';
import { emptyLocalAgentRegistry } from '../services/localAgents';
import { emptyLocalChatListing, type PlatformQueryDeps } from './deps';
import type { ListParams } from './keys';
import {
  createAgentMutation,
  deleteAgentMutation,
  deleteSessionMutation,
  renameSessionMutation,
} from './mutations';
import { homePageMutationOptions } from './projectId';
import {
  agentQuery,
  allLocalChatsQuery,
  allSessionsQuery,
  catalogAgentQuery,
  catalogAgentsQuery,
  desktopChatsQuery,
  localAgentQuery,
  localAgentsQuery,
  mcpServerQuery,
  secretsQuery,
  sessionsQuery,
  userAgentsQuery,
  type RecordQueryOptions,
} from './queries';

type Sources = Omit<PlatformQueryDeps, 'queryClient'>;

const PlatformSourcesContext = createContext<Sources | null>(null);

/**
 * Hands the queries their data sources: the platform services (built by the composition root),
 * the local-agent registry and the device chat store. Without the last two the queries list no
 * local agents and no device chats.
 */
export function PlatformSourcesProvider({
  children,
  services,
  localAgents,
  localChats,
}: { services: PlatformServices; children: ReactNode } & Partial<Omit<Sources, 'services'>>) {
  const value = useMemo(
    () => ({
      services,
      localAgents: localAgents ?? emptyLocalAgentRegistry,
      localChats: localChats ?? emptyLocalChatListing,
    }),
    [services, localAgents, localChats],
  );
  return (
    <PlatformSourcesContext.Provider value={value}>{children}</PlatformSourcesContext.Provider>
  );
}

export function usePlatformDeps(): PlatformQueryDeps {
  const queryClient = useQueryClient();
  const sources = useContext(PlatformSourcesContext);
  const deps = useMemo(() => sources && { queryClient, ...sources }, [queryClient, sources]);
  if (!deps) {
    throw new Error(
      'The platform services are missing: render this screen inside the app services provider',
    );
  }
  return deps;
}

export const useUserAgents = (params: ListParams) =>
  useInfiniteQuery(userAgentsQuery(usePlatformDeps(), params));
export const useCatalogAgents = (params: ListParams) =>
  useInfiniteQuery(catalogAgentsQuery(usePlatformDeps(), params));
export const useAgent = (agentId: string, options?: RecordQueryOptions) =>
  useQuery(agentQuery(usePlatformDeps(), agentId, options));
export const useCatalogAgent = (catalogId: string, options?: RecordQueryOptions) =>
  useQuery(catalogAgentQuery(usePlatformDeps(), catalogId, options));
export const useMcpServer = (mcpServerId: string, options?: RecordQueryOptions) =>
  useQuery(mcpServerQuery(usePlatformDeps(), mcpServerId, options));
export const useSecrets = (options?: RecordQueryOptions) =>
  useQuery(secretsQuery(usePlatformDeps(), options));
export const useLocalAgents = (params: ListParams) =>
  useInfiniteQuery(localAgentsQuery(usePlatformDeps(), params));
export const useLocalAgent = (agentId: string, options?: RecordQueryOptions) =>
  useQuery(localAgentQuery(usePlatformDeps(), agentId, options));
export const useSessions = (agentId: string) =>
  useInfiniteQuery(sessionsQuery(usePlatformDeps(), agentId));
export const useAllSessions = (search: string | undefined, options?: RecordQueryOptions) =>
  useQuery(allSessionsQuery(usePlatformDeps(), search, options));
export const useAllLocalChats = (search: string | undefined, options?: RecordQueryOptions) =>
  useQuery(allLocalChatsQuery(usePlatformDeps(), search, options));
export const useDesktopChats = (agentId: string) =>
  useInfiniteQuery(desktopChatsQuery(usePlatformDeps(), agentId));

export const useHomePage = () => useMutation(homePageMutationOptions(usePlatformDeps().services));
export const useCreateAgent = () => useMutation(createAgentMutation(usePlatformDeps()));
export const useDeleteAgent = <A extends { id?: string }>() =>
  useMutation(deleteAgentMutation<A>(usePlatformDeps()));
export const useRenameSession = (agentId: string) =>
  useMutation(renameSessionMutation(usePlatformDeps(), agentId));
export const useDeleteSession = () => useMutation(deleteSessionMutation(usePlatformDeps()));
