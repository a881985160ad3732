import type { ReactNode } from 'react';
import { translate } from '../../i18n';
import { Button, FullAreaSpinner, Text } from '../../kit';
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
  /** The first page of chats is on its way. */
  loading?: boolean;
  /** The chats could not be loaded: a notice with a way to ask again. */
  failed?: { retry: () => void };
  /** A further page is on its way: a spinner follows the rows. */
  loadingMore?: boolean;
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

/** A spinner beside a short text, as the agent's launching notice shows it. */
function SpinnerRow({ text }: { text: string }) {
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
      <span style={{ position: 'relative', width: 20, height: 20, display: 'inline-flex' }}>
        <FullAreaSpinner size="small" />
      </span>
      <Text textStyle="subheadline" color="secondary">
        {text}
      </Text>
    </div>
  );
}

/**
 * The agent's chats, or why there are none to show yet. The agent's state speaks first (it
 * decides whether there can be chats at all), then the loading of the list, then its failure.
 */
export function ChatsTab({
  agent,
  chats,
  marker,
  route,
  loading,
  failed,
  loadingMore,
}: ChatsTabProps) {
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
        <SpinnerRow text={translate('chat.agentLaunching')} />
      </Centred>
    );
  }
  if (loading) {
    return (
      <Centred>
        <SpinnerRow text={translate('chat.chatsLoading')} />
      </Centred>
    );
  }
  if (failed && chats.length === 0) {
    return (
      <div
        role="alert"
        style={{
          minHeight: 160,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 12,
          padding: 16,
          textAlign: 'center',
        }}
      >
        <Text textStyle="subheadline" color="secondary">
          {translate('chat.chatsLoadFailed')}
        </Text>
        <Button
          variant="primary"
          rounded
          title={translate('catalog.error.button')}
          onPress={failed.retry}
        />
      </div>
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
      {loadingMore && (
        <div role="status" style={{ display: 'flex', justifyContent: 'center', padding: 12 }}>
          <SpinnerRow text={translate('chat.chatsLoading')} />
        </div>
      )}
    </div>
  );
}
