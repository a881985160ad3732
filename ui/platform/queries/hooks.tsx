import { useInfiniteQuery, useMutation, useQuery } from '@tanstack/react-query';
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
import { usePlatformDeps } from './sources';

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
