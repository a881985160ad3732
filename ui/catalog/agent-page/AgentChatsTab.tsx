import { useMemo, useState } from 'react';
import { scrollingAncestor } from '../../kit';
import { useSessions } from '../../platform/queries';
import type { Agent } from '../../platform/records/agent';
import { usePagingMarker } from '../screen/usePagingMarker';
import type { ChatPreviewRecord } from './chat-preview-text';
import { ChatsTab } from './ChatsTab';

export interface AgentChatsTabProps {
  agent: Pick<Agent, 'id' | 'status' | 'publicUrl'>;
}

/**
 * The chats tab of an agent's home: the agent's platform chats ten at a time, the next page asked
 * for whenever the marker after the last row comes within 20 px of the visible part of the list.
 * An agent without an A2A address lists no chats, since none of them could be opened.
 */
export function AgentChatsTab({ agent }: AgentChatsTabProps) {
  const sessions = useSessions(agent.id);
  // The marker exists only once there are rows, so the watch starts when it appears; the tab is
  // drawn inside a scrolling column it does not own, and the marker is watched through that.
  const [markerElement, setMarkerElement] = useState<HTMLDivElement | null>(null);
  const marker = useMemo(() => ({ current: markerElement }), [markerElement]);
  const scrollRoot = useMemo(
    () => ({ current: scrollingAncestor(markerElement) }),
    [markerElement],
  );
  usePagingMarker(scrollRoot, marker, sessions);
  const reachable = (agent.publicUrl ?? '').trim() !== '';
  const chats: ChatPreviewRecord[] = reachable
    ? (sessions.data?.pages ?? []).flatMap((page) =>
        page.items
          .filter((session) => session.id !== '')
          .map((session) => ({
            id: session.id,
            name: session.name?.trim() ? session.name : 'Chat',
            agentId: session.agentId || agent.id,
            updatedTime: session.updatedAt,
          })),
      )
    : [];
  return (
    <ChatsTab
      agent={agent}
      chats={chats}
      loading={reachable && sessions.isPending}
      failed={reachable && sessions.isError ? { retry: () => void sessions.refetch() } : undefined}
      loadingMore={sessions.isFetchingNextPage}
      marker={<div ref={setMarkerElement} style={{ height: 1 }} />}
    />
  );
}
