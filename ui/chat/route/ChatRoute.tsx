import { useEffect, useMemo, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { useTranslation } from '../../i18n';
import { Button, FullAreaSpinner, SegmentedControl, Text } from '../../kit';
import type { Agent } from '../../platform/records/agent';
import { ChatLayout } from '../panel/ChatLayout';
import { chatKeyText, existingChatKey, newChatKey } from '../chatKey';
import type { PanelAgent } from '../panel/chatPanelModel';
import type { HistoryGaps } from '../historyGaps';
import type { ListTabId } from '../workspace';
import { chatPath } from './chatPath';
import { useChatScreenDeps } from './chatScreenContext';
import { useChatRecord } from './useChatRecord';

function panelAgent(agent: Agent): PanelAgent {
  return { id: agent.id, name: agent.name ?? '', publicUrl: (agent.publicUrl ?? '').trim() };
}

function CenteredText({
  text,
  role,
  retry,
}: {
  text: string;
  role?: 'alert';
  retry?: { label: string; onPress: () => void };
}) {
  return (
    <div
      role={role}
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        height: '100%',
        padding: 24,
      }}
    >
      <Text textStyle="body" style={{ textAlign: 'center' }}>
        {text}
      </Text>
      {retry && <Button variant="primary" rounded title={retry.label} onPress={retry.onPress} />}
    </div>
  );
}

interface ViewProps {
  agent: Agent;
  /** Shows the collapsed sidebar again; absent while the sidebar is shown. */
  onExpandSidebar?: () => void;
}

function HomeView({ agent, onExpandSidebar }: ViewProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const deps = useChatScreenDeps();
  const tabs = deps.workspace.config.getListTabs();
  const [selected, setSelected] = useState<ListTabId>(tabs[0] ?? 'chats');
  // The first tab again when the agent changes or the selected tab disappears.
  useEffect(() => setSelected(tabs[0] ?? 'chats'), [agent.id]); // eslint-disable-line react-hooks/exhaustive-deps -- only the agent resets the tab
  const tab = tabs.includes(selected) ? selected : (tabs[0] ?? 'chats');
  const { createChat } = useChatRecord(agent, undefined, {
    workspace: deps.workspace,
    fetchTask: deps.fetchTask,
    sessionStorage: typeof window === 'undefined' ? undefined : window.sessionStorage,
    refreshSessionLists: deps.refreshSessionLists,
    openCreatedChat: (agentId, chatId) => navigate(chatPath(agentId, chatId), { replace: true }),
  });
  return (
    <ChatLayout
      key={chatKeyText(newChatKey(agent.id))}
      chatKey={newChatKey(agent.id)}
      chat={undefined}
      agent={panelAgent(agent)}
      onSendWithoutChat={createChat}
      onPlusClick={() => navigate(chatPath(agent.id, ''))}
      onExpandSidebar={onExpandSidebar}
      hideInput={tab === 'tools'}
      scrollToBottomOnMessagesChange={false}
      persistChatToDesktop={deps.workspace.config.persistChatToDesktop}
      syncZentrovaSession={deps.workspace.config.syncZentrovaSession}
      afterHeader={
        tabs.length > 1 ? (
          <div style={{ display: 'flex', justifyContent: 'center', padding: 16 }}>
            <SegmentedControl
              size="s"
              segments={tabs.map((id) => t(`chat.listTabs.${id}`))}
              selectedIndex={tabs.indexOf(tab)}
              onSelect={(index) => setSelected(tabs[index] ?? 'chats')}
            />
          </div>
        ) : undefined
      }
    >
      {deps.renderListTab?.(tab, agent) ?? null}
    </ChatLayout>
  );
}

function ChatView({ agent, chatId, onExpandSidebar }: ViewProps & { chatId: string }) {
  const navigate = useNavigate();
  const deps = useChatScreenDeps();
  const record = useChatRecord(agent, chatId === '' ? undefined : chatId, {
    workspace: deps.workspace,
    fetchTask: deps.fetchTask,
    sessionStorage: typeof window === 'undefined' ? undefined : window.sessionStorage,
    refreshSessionLists: deps.refreshSessionLists,
    openCreatedChat: (agentId, id) => navigate(chatPath(agentId, id), { replace: true }),
  });
  const { state } = record;
  const loadOlder = record.loadOlder;
  const retryHistory = record.retryHistory;
  const gaps = useMemo<HistoryGaps | undefined>(
    () =>
      state.historyFailed.length === 0
        ? undefined
        : {
            failedAnchors: state.historyFailed,
            anchorOf: state.messageAnchors,
            retry: retryHistory,
            retrying: state.retryingHistory,
          },
    [state.historyFailed, state.messageAnchors, state.retryingHistory, retryHistory],
  );
  const paging = useMemo(
    () =>
      deps.workspace.config.historyLoadMode === 'chatStore' ||
      (state.chat?.zentrovaMessageAnchors?.length ?? 0) === 0
        ? undefined
        : { hasOlder: state.hasOlder, loadingOlder: state.loadingOlder, loadOlder },
    [
      deps.workspace.config.historyLoadMode,
      state.chat?.zentrovaMessageAnchors,
      state.hasOlder,
      state.loadingOlder,
      loadOlder,
    ],
  );
  if (state.error) return <CenteredText text={state.error} />;
  const isNew = chatId === '';
  if (!isNew && (!state.loaded || !state.chat)) return <FullAreaSpinner size="large" />;
  const key = isNew ? newChatKey(agent.id) : existingChatKey(chatId);
  return (
    <ChatLayout
      key={chatKeyText(key)}
      chatKey={key}
      chat={isNew ? undefined : state.chat}
      agent={panelAgent(agent)}
      onExpandSidebar={onExpandSidebar}
      pendingOutbound={state.pending}
      onPendingOutboundConsumed={record.consumePending}
      onSendWithoutChat={isNew ? record.createChat : undefined}
      onChatMessagesSynced={record.syncMessages}
      onResumeA2aTaskConsumed={record.consumeResume}
      onAgentNameClick={() => navigate(chatPath(agent.id))}
      onPlusClick={() => navigate(chatPath(agent.id, ''))}
      persistChatToDesktop={deps.workspace.config.persistChatToDesktop}
      syncZentrovaSession={deps.workspace.config.syncZentrovaSession}
      historyPaging={paging}
      historyGaps={gaps}
      historyLoadingInitial={state.historyLoadingInitial}
      historySkeletonCount={state.historySkeletonCount}
    />
  );
}

/**
 * The chat route: the agent's home with its list tabs, a new chat, or an open chat.
 * `onExpandSidebar`, given while the sidebar is collapsed, puts its control in the panel header.
 */
export function ChatRoute({ onExpandSidebar }: { onExpandSidebar?: () => void } = {}) {
  const [params] = useSearchParams();
  const agentId = params.get('agentId') ?? '';
  const chatId = params.get('chatId');
  const { t } = useTranslation();
  const deps = useChatScreenDeps();
  const agentQuery = deps.workspace.dataSource.useAgentQuery(agentId);
  const agent = agentQuery.data?.agent;
  const stableAgent = useStableAgent(agent);
  if (agentId === '') return null;
  // An agent that cannot be loaded says so, with a way to ask again, instead of spinning on.
  if (agentQuery.isError && !stableAgent) {
    return (
      <CenteredText
        role="alert"
        text={t('chat.agentLoadFailed')}
        retry={{ label: t('catalog.error.button'), onPress: () => void agentQuery.refetch() }}
      />
    );
  }
  if (agentQuery.isLoading || !stableAgent) return <FullAreaSpinner size="large" />;
  if (chatId === null) return <HomeView agent={stableAgent} onExpandSidebar={onExpandSidebar} />;
  return (
    <ChatView
      key={`${stableAgent.id}`}
      agent={stableAgent}
      chatId={chatId}
      onExpandSidebar={onExpandSidebar}
    />
  );
}

/** The agent record keeps its identity while its polled copy stays the same. */
function useStableAgent(agent: Agent | undefined): Agent | undefined {
  const key = agent ? JSON.stringify(agent) : '';
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the text is the identity
  return useMemo(() => agent, [key]);
}

export default ChatRoute;
