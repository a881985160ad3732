import type { ReactNode } from 'react';
import { translate } from '../../i18n';
import { FullAreaSpinner, Text } from '../../kit';
import type { Agent } from '../../platform/records/agent';
import { chatsNotice } from './agent-status';
import { ChatPreview } from './ChatPreview';
import type { ChatPreviewRecord } from './chat-preview-text';

export interface ChatsTabProps {
  /** The agent as last polled; none while it loads. */
  agent: Pick<Agent, 'status'> | undefined;
  chats: readonly ChatPreviewRecord[];
  /** The paging marker of the chat list, placed after the last row. */
  marker?: ReactNode;
  /** The route a row opens (the chat route by default). */
  route?: string;
}

function Centred({ children }: { children: ReactNode }) {
  return (
    <div
      role="status"
      style={{
        flex: 1,
        minHeight: 160,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 6,
        padding: 16,
        textAlign: 'center',
      }}
    >
      {children}
    </div>
  );
}

/** The agent's chats, or why there are none to show yet. */
export function ChatsTab({ agent, chats, marker, route }: ChatsTabProps) {
  const notice = chatsNotice(agent?.status);
  if (notice === 'unavailable') {
    return (
      <Centred>
        <Text textStyle="subheadline" color="secondary">
          {translate('chat.agentUnavailable')}
        </Text>
      </Centred>
    );
  }
  if (notice === 'launching') {
    return (
      <Centred>
        <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
          <span style={{ position: 'relative', width: 20, height: 20, display: 'inline-flex' }}>
            <FullAreaSpinner size="small" />
          </span>
          <Text textStyle="subheadline" color="secondary">
            {translate('chat.agentLaunching')}
          </Text>
        </div>
      </Centred>
    );
  }
  if (chats.length === 0) {
    return (
      <Centred>
        <Text textStyle="headline" bold>
          {translate('chat.noChats.title')}
        </Text>
        <Text textStyle="subheadline" color="secondary">
          {translate('chat.noChats.description')}
        </Text>
      </Centred>
    );
  }
  return (
    <div data-testid="agent-chats" style={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
      {chats.map((chat) => (
        <ChatPreview key={chat.id} chat={chat} route={route} />
      ))}
      {marker}
    </div>
  );
}
