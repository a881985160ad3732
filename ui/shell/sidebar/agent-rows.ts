/**
 * The agent section of the sidebar: the local agents, then the user's platform agents, five while
 * the show-more switch is folded and every loaded one while it is unfolded.
 */
export const AGENTS_FOLDED_COUNT = 5;
export const AGENT_PAGE_SIZE = 5;

export type AgentOrigin = 'local' | 'platform';

/** An agent as the section reads it (list records are loose). */
export interface SidebarAgentRecord {
  id?: unknown;
  name?: unknown;
  iconUrl?: unknown;
}

export interface SidebarAgent<R extends SidebarAgentRecord = SidebarAgentRecord> {
  origin: AgentOrigin;
  /** The row's id and route: "/local-chat?agentId=" or "/chat?agentId=" and the id as it is. */
  rowId: string;
  id: string;
  name: string;
  iconUrl?: string;
  record: R;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * The agents shown: the first five of local-then-platform when folded, all loaded when unfolded;
 * of these, agents without an id are dropped (a folded list may show fewer than five).
 */
export function visibleAgents<L extends SidebarAgentRecord, P extends SidebarAgentRecord>(
  local: readonly L[],
  platform: readonly P[],
  unfolded: boolean,
): SidebarAgent<L | P>[] {
  const combined: { origin: AgentOrigin; record: L | P }[] = [
    ...local.map((record) => ({ origin: 'local' as const, record })),
    ...platform.map((record) => ({ origin: 'platform' as const, record })),
  ];
  const taken = unfolded ? combined : combined.slice(0, AGENTS_FOLDED_COUNT);
  const agents: SidebarAgent<L | P>[] = [];
  for (const { origin, record } of taken) {
    const id = text(record.id);
    if (id === '') continue;
    const route = origin === 'local' ? '/local-chat' : '/chat';
    const iconUrl = origin === 'local' ? text(record.iconUrl) : '';
    agents.push({
      origin,
      rowId: `${route}?agentId=${id}`,
      id,
      name: text(record.name),
      ...(iconUrl !== '' ? { iconUrl } : {}),
      record,
    });
  }
  return agents;
}

/** What the paging marker asks for when it comes into view. */
export interface PagingState {
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
}

/**
 * Which list loads its next page when the end of the section is in view: the local list while it
 * has one and is not loading one, else the platform list on the same terms, else none.
 */
export function nextAgentPageSource(
  local: PagingState,
  platform: PagingState,
): AgentOrigin | undefined {
  if (local.hasNextPage && !local.isFetchingNextPage) return 'local';
  if (!local.hasNextPage && platform.hasNextPage && !platform.isFetchingNextPage) {
    return 'platform';
  }
  return undefined;
}
