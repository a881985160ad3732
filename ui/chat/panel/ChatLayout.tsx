import { useRef, type ReactNode } from 'react';
import { useTranslation } from '../../i18n';
import { useTheme } from '../../kit';
import { ChatView } from '../view/ChatView';
import { ChatViewContext, type ChatViewState, type HistoryPaging } from '../view/chatViewContext';
import { useChatScroll } from '../view/useChatScroll';
import type { HistoryGaps } from '../historyGaps';
import '../view/chat-view.css';
import { canSend, isRunning, panelChatId } from './chatPanelModel';
import { useChatPanelServices } from './chatPanelServices';
import { PanelHeader } from './PanelHeader';
import { PanelInput } from './PanelInput';
import { useChatPanel, type ChatPanelOptions } from './useChatPanel';

export interface ChatLayoutProps extends ChatPanelOptions {
  onPlusClick?: () => void;
  onAgentNameClick?: () => void;
  /** Shown when the sidebar is collapsed. */
  onExpandSidebar?: () => void;
  hideInput?: boolean;
  afterHeader?: ReactNode;
  scrollToBottomOnMessagesChange?: boolean;
  historyPaging?: HistoryPaging;
  historyGaps?: HistoryGaps;
  historyLoadingInitial?: boolean;
  historySkeletonCount?: number;
  /** Content of the message column in place of the messages (the home view's tab content). */
  children?: ReactNode;
}

/**
 * The chat panel: header, the message column, and the input with its attachments and the chat
 * settings. Its state and actions are the chat-panel model's (`chatPanelModel.ts`), which owns the
 * chat's session; this view and its parts only draw them.
 */
export function ChatLayout(props: ChatLayoutProps) {
  const services = useChatPanelServices();
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const panel = useChatPanel(props);
  const { model, state, inputs } = panel;
  const { agent } = inputs;
  const agentIcon = services.agentImageUrl?.(agent.name, agent.iconUrl) ?? agent.iconUrl;
  const chatId = panelChatId(inputs);
  const running = isRunning(state.status);

  const viewState: ChatViewState = {
    messages: state.messages,
    status: state.status,
    error: state.error,
    agentName: agent.name,
    agentIcon,
    chatId,
    regenerate: model.regenerate,
    sendText: canSend(state, inputs) ? model.send : undefined,
    answerQuestion: canSend(state, inputs)
      ? (text, data) => void model.answer(text, data)
      : undefined,
    signIn: {
      progress: state.signIn,
      done: model.signInDone,
      decline: () => model.declineSignIn(t('chat.waiting.signIn.declineReason')),
    },
    historyLoadingInitial: props.historyLoadingInitial ?? false,
    historySkeletonCount: props.historySkeletonCount ?? 0,
    historyPaging: props.historyPaging,
    historyGaps: props.historyGaps,
    attachments: services.attachmentAccess,
  };

  const scroller = useRef<HTMLDivElement>(null);
  useChatScroll(scroller, {
    chatId,
    messageCount: state.messages.length,
    status: state.status,
    enabled: props.scrollToBottomOnMessagesChange !== false,
  });

  return (
    <ChatViewContext.Provider value={viewState}>
      <div
        style={{
          ['--chat-focus' as string]: tokens.accents.brand,
          display: 'flex',
          flexDirection: 'column',
          height: '100%',
          padding: '8px 8px 0',
          boxSizing: 'border-box',
          minHeight: 0,
        }}
      >
        {/* Above the window's blurred top band, which would otherwise wash the controls out. */}
        <div style={{ position: 'relative', zIndex: 2 }}>
          <PanelHeader
            agentName={agent.name}
            agentIcon={agentIcon}
            onAgentNameClick={props.onAgentNameClick}
            onPlusClick={props.onPlusClick}
            onExpandSidebar={props.onExpandSidebar}
          />
          {props.afterHeader}
        </div>
        <div
          style={{
            flex: 1,
            minHeight: 0,
            width: '100%',
            maxWidth: 800,
            margin: '0 auto',
            paddingTop: 6,
            display: 'flex',
            flexDirection: 'column',
          }}
        >
          <div
            ref={scroller}
            role="log"
            aria-live="polite"
            aria-busy={running}
            aria-label={agent.name}
            style={{
              flex: 1,
              minHeight: 0,
              overflowY: 'auto',
              display: 'flex',
              flexDirection: 'column',
              gap: 12,
              padding: '0 10px 24px 0',
            }}
          >
            {props.children ?? <ChatView />}
          </div>
          {!props.hideInput && <PanelInput panel={panel} />}
        </div>
      </div>
    </ChatViewContext.Provider>
  );
}
