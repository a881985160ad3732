import { useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { translate } from '../../i18n';
import { ScrollArea, SegmentedControl, Text, useTheme } from '../../kit';
import { useAgent, useSessions } from '../../platform/queries';
import { CategoryAvatar } from '../parts/CategoryAvatar';
import { usePagingMarker } from '../screen/usePagingMarker';
import { AgentPageTabs, type AgentPageTab } from './AgentPageTabs';
import type { ChatPreviewRecord } from './chat-preview-text';

const TABS: readonly AgentPageTab[] = ['chats', 'tools'];

/**
 * The page of one agent ("/chat?agentId=…"): its avatar and name over the chats and tools tabs.
 * The agent is polled every 5 s, so a newly launched one is seen moving from launching to running.
 */
export function AgentPage() {
  const { tokens } = useTheme();
  const [params] = useSearchParams();
  const agentId = params.get('agentId') ?? '';
  const agent = useAgent(agentId, { enabled: agentId !== '' }).data?.agent;
  const sessions = useSessions(agentId);
  const [tab, setTab] = useState(0);
  const scrollRoot = useRef<HTMLDivElement>(null);
  const marker = useRef<HTMLDivElement>(null);
  usePagingMarker(scrollRoot, marker, sessions);
  const chats: ChatPreviewRecord[] = (sessions.data?.pages ?? []).flatMap((page) =>
    page.items
      .filter((session) => session.id !== '')
      .map((session) => ({
        id: session.id,
        name: session.name?.trim() ? session.name : 'Chat',
        agentId: session.agentId || agentId,
        updatedTime: session.updatedAt,
      })),
  );
  return (
    <div
      data-testid="agent-page"
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 16,
        flex: 1,
        minHeight: 0,
        padding: '32px 16px 0',
        borderRadius: 16,
        background: tokens.backgrounds.level1,
      }}
    >
      <CategoryAvatar name={agent?.name} size="xl" shadow />
      <Text textStyle="title2" bold as="h1" lineLimit={1} style={{ margin: 0, maxWidth: '100%' }}>
        {agent?.name ?? ''}
      </Text>
      <SegmentedControl
        aria-label={agent?.name ?? ''}
        segments={[translate('chat.listTabs.chats'), translate('chat.listTabs.tools')]}
        selectedIndex={tab}
        onSelect={setTab}
      />
      <ScrollArea
        ref={scrollRoot}
        style={{ flex: 1, minHeight: 0, width: '100%', maxWidth: 560, paddingBottom: 16 }}
      >
        <AgentPageTabs
          tab={TABS[tab] ?? 'chats'}
          agent={agent}
          chats={chats}
          marker={<div ref={marker} style={{ height: 1 }} />}
        />
      </ScrollArea>
    </div>
  );
}
