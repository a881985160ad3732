import { infiniteQueryOptions, queryOptions } from '@tanstack/react-query';
import { activeAgentStatuses } from '../records/enums';
import { localAgentAsAgentAnswer } from '../services/localAgents';
import type { PlatformQueryDeps } from './deps';
import { queryKeys, type ListParams } from './keys';
import { nextPageOffset } from './paging';
import {
  ALL_LOCAL_CHATS_LIMIT,
  ALL_SESSIONS_LIMIT,
  DESKTOP_CHATS_PAGE_SIZE,
  LIST_POLL_MS,
  OPEN_AGENT_POLL_MS,
  SECRETS_POLL_MS,
  SESSIONS_PAGE_SIZE,
} from './polling';
import { fetchProjectId } from './projectId';

/** Options of a single record: `enabled` (true unless false) and, for polled records, `refetch`. */
export interface RecordQueryOptions {
  enabled?: boolean;
  refetch?: boolean;
}

const byData = { itemsOf: (page: { data: readonly unknown[] }) => page.data };
const byItems = { itemsOf: (page: { items: readonly unknown[] }) => page.items };

function trimmedSearch(search: string | undefined): string | undefined {
  const trimmed = (search ?? '').trim();
  return trimmed === '' ? undefined : trimmed;
}

/** The user's agents in the active statuses, paged by `offset`. */
export function userAgentsQuery(deps: PlatformQueryDeps, params: ListParams) {
  const { queryClient, services } = deps;
  return infiniteQueryOptions({
    queryKey: queryKeys.userAgents(params),
    queryFn: async ({ pageParam, signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.getAgents(
        projectId,
        {
          offset: pageParam,
          limit: params.limit,
          search: params.search,
          statuses: activeAgentStatuses,
        },
        signal,
      );
    },
    initialPageParam: 0,
    getNextPageParam: (_last, pages) => nextPageOffset(pages, byData.itemsOf),
    refetchInterval: LIST_POLL_MS,
    enabled: params.enabled !== false,
  });
}

/** The catalog of predefined agents, searched by name (an empty name lists everything). */
export function catalogAgentsQuery(deps: PlatformQueryDeps, params: ListParams) {
  const { queryClient, services } = deps;
  return infiniteQueryOptions({
    queryKey: queryKeys.catalogAgents(params),
    queryFn: async ({ pageParam, signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.getCatalogAgents(
        projectId,
        { offset: pageParam, limit: params.limit, name: params.search ?? '' },
        signal,
      );
    },
    initialPageParam: 0,
    getNextPageParam: (_last, pages) => nextPageOffset(pages, byData.itemsOf),
    refetchInterval: LIST_POLL_MS,
    enabled: params.enabled !== false,
  });
}

/**
 * One agent, polled every 5 s while a screen shows it whatever its status: this is how a chat sees
 * a new agent go from launching to running.
 */
export function agentQuery(
  deps: PlatformQueryDeps,
  agentId: string,
  options: RecordQueryOptions = {},
) {
  const { queryClient, services } = deps;
  return queryOptions({
    queryKey: queryKeys.agent(agentId),
    queryFn: async ({ signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.getAgent(projectId, agentId, signal);
    },
    refetchInterval: options.refetch === false ? false : OPEN_AGENT_POLL_MS,
    enabled: options.enabled !== false,
  });
}

/**
 * One catalog entry. The cache cannot hold "nothing", so an answer without the entry is kept as
 * null; the connection dialog keeps waiting then.
 */
export function catalogAgentQuery(
  deps: PlatformQueryDeps,
  catalogId: string,
  options: RecordQueryOptions = {},
) {
  const { queryClient, services } = deps;
  return queryOptions({
    queryKey: queryKeys.catalogAgent(catalogId),
    queryFn: async ({ signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return (await services.getCatalogAgent(projectId, catalogId, signal)) ?? null;
    },
    enabled: options.enabled !== false,
  });
}

export function mcpServerQuery(
  deps: PlatformQueryDeps,
  mcpServerId: string,
  options: RecordQueryOptions = {},
) {
  const { queryClient, services } = deps;
  return queryOptions({
    queryKey: queryKeys.mcpServer(mcpServerId),
    queryFn: async ({ signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.getMcpServer(projectId, mcpServerId, signal);
    },
    enabled: options.enabled !== false,
  });
}

/** The project's secrets, refreshed every 10 s while the connection dialog is open. */
export function secretsQuery(deps: PlatformQueryDeps, options: RecordQueryOptions = {}) {
  const { queryClient, services } = deps;
  return queryOptions({
    queryKey: queryKeys.secrets(),
    queryFn: async ({ signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.getSecrets(projectId, signal);
    },
    refetchInterval: SECRETS_POLL_MS,
    enabled: options.enabled !== false,
  });
}

/** The local-agent registry's list. Kept off until local agents can be installed. */
export function localAgentsQuery(deps: PlatformQueryDeps, params: ListParams) {
  return infiniteQueryOptions({
    queryKey: queryKeys.localAgentList(params),
    queryFn: ({ pageParam }) =>
      deps.localAgents.list({ offset: pageParam, limit: params.limit, search: params.search }),
    initialPageParam: 0,
    getNextPageParam: (_last, pages) => nextPageOffset(pages, byItems.itemsOf),
    refetchInterval: LIST_POLL_MS,
    enabled: false,
  });
}

/** A local agent in the shape of `getAgent`'s answer; an empty answer when it is unknown. */
export function localAgentQuery(
  deps: PlatformQueryDeps,
  agentId: string,
  options: RecordQueryOptions = {},
) {
  return queryOptions({
    queryKey: queryKeys.localAgent(agentId),
    queryFn: async () => localAgentAsAgentAnswer(await deps.localAgents.get(agentId)),
    refetchInterval: options.refetch === false ? false : OPEN_AGENT_POLL_MS,
    enabled: options.enabled !== false,
  });
}

/** The chats of one agent, ten at a time. */
export function sessionsQuery(deps: PlatformQueryDeps, agentId: string) {
  const { queryClient, services } = deps;
  return infiniteQueryOptions({
    queryKey: queryKeys.sessions(agentId),
    queryFn: async ({ pageParam, signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      return services.searchSessions(
        projectId,
        { offset: pageParam, limit: SESSIONS_PAGE_SIZE, agentId },
        signal,
      );
    },
    initialPageParam: 0,
    getNextPageParam: (_last, pages) => nextPageOffset(pages, byItems.itemsOf),
    refetchInterval: LIST_POLL_MS,
    enabled: agentId !== '',
  });
}

/** The newest 100 chats over all agents, filtered by the search text when it is not blank. */
export function allSessionsQuery(
  deps: PlatformQueryDeps,
  search: string | undefined,
  options: RecordQueryOptions = {},
) {
  const { queryClient, services } = deps;
  return queryOptions({
    queryKey: queryKeys.allSessions(search),
    queryFn: async ({ signal }) => {
      const projectId = await fetchProjectId(queryClient, services, signal);
      const text = trimmedSearch(search);
      return services.searchSessions(
        projectId,
        text === undefined
          ? { offset: 0, limit: ALL_SESSIONS_LIMIT }
          : { offset: 0, limit: ALL_SESSIONS_LIMIT, search: text },
        signal,
      );
    },
    enabled: options.enabled !== false,
  });
}

/** The newest 200 chats of the device chat store, filtered by the search text when not blank. */
export function allLocalChatsQuery(
  deps: PlatformQueryDeps,
  search: string | undefined,
  options: RecordQueryOptions = {},
) {
  return queryOptions({
    queryKey: queryKeys.allLocalChats(search),
    queryFn: () =>
      deps.localChats.listChatsPaginated(0, ALL_LOCAL_CHATS_LIMIT, trimmedSearch(search), 'desc'),
    enabled: options.enabled !== false,
  });
}

/** The device chats of one agent, ten at a time, newest first. */
export function desktopChatsQuery(deps: PlatformQueryDeps, agentId: string) {
  return infiniteQueryOptions({
    queryKey: queryKeys.desktopChats(agentId),
    queryFn: ({ pageParam }) =>
      deps.localChats.listChatsByAgentPaginated(
        agentId,
        pageParam,
        DESKTOP_CHATS_PAGE_SIZE,
        'desc',
      ),
    initialPageParam: 0,
    getNextPageParam: (_last, pages) => nextPageOffset(pages, byItems.itemsOf),
    refetchInterval: LIST_POLL_MS,
    enabled: agentId !== '',
  });
}
