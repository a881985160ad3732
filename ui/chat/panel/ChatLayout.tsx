import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import { addVersion, withPreviousVersions } from '../../conversation/versions';
import { clearRequestError, recordRequestError } from '../../conversation/requestError';
import {
  removeZeroWidthSpaces,
  ZERO_WIDTH_SPACE,
  type ChatMessage,
  type ChatMessagePart,
  type MessageAttachment,
} from '../../conversation/message';
import { useTranslation } from '../../i18n';
import { AgentAvatar, Button, Icon, Text, useTheme } from '../../kit';
import { DEFAULT_CHAT_SETTINGS, type ChatRecord, type ChatSettings } from '../chatRecord';
import type { PendingOutbound } from '../pendingOutbound';
import { markLastUserMessageTask, reportRegeneration, reportSessionTask } from '../sessionReports';
import { ChatView } from '../view/ChatView';
import { ChatViewContext, type ChatViewState, type HistoryPaging } from '../view/chatViewContext';
import { chatPath } from '../route/chatPath';
import { approvalLabels, copyText } from '../view/messageText';
import { useChatScroll } from '../view/useChatScroll';
import { ChatSettingsPopover } from './ChatSettingsPopover';
import { useChatPanelServices, type ExchangeEnd, type PanelChatSession } from './chatPanelServices';
import { MessageInput, type InputAttachment } from './MessageInput';
import '../view/chat-view.css';
import { messageAttachments, outgoingMessage } from './sendText';

const DRAFT_SAVE_DELAY_MS = 400;

export interface PanelAgent {
  id: string;
  name: string;
  publicUrl: string;
  iconUrl?: string;
}

export interface ChatLayoutProps {
  /** The panel's identity: the chat id, or "draft-" + agent id. */
  chatKey: string;
  chat: ChatRecord | undefined;
  agent: PanelAgent;
  pendingOutbound?: PendingOutbound;
  onPendingOutboundConsumed?: () => void;
  /** Creates the chat with its first message (home and new-chat views). Rejects when creation fails. */
  onSendWithoutChat?: (text: string, attachments?: MessageAttachment[]) => Promise<void>;
  onChatMessagesSynced?: (chatId: string, messages: ChatMessage[]) => void;
  onResumeA2aTaskConsumed?: () => void;
  onPlusClick?: () => void;
  onAgentNameClick?: () => void;
  /** Shown when the sidebar is collapsed. */
  onExpandSidebar?: () => void;
  hideInput?: boolean;
  afterHeader?: ReactNode;
  scrollToBottomOnMessagesChange?: boolean;
  persistChatToDesktop: boolean;
  syncZentrovaSession: boolean;
  historyPaging?: HistoryPaging;
  historyLoadingInitial?: boolean;
  historySkeletonCount?: number;
  /** Content of the message column in place of the messages (the home view's tab content). */
  children?: ReactNode;
}

/** Redraws the panel whenever the session reports a change (messages at most every 80 ms). */
function useSessionSnapshot(session: PanelChatSession): number {
  const version = useRef(0);
  const subscribe = useCallback(
    (listener: () => void) =>
      session.subscribe(() => {
        version.current += 1;
        listener();
      }),
    [session],
  );
  return useSyncExternalStore(subscribe, () => version.current);
}

/** What a finished exchange tells the user: the reply's text, or its approval question. */
function finishedActivity(messages: readonly ChatMessage[]): string | undefined {
  const last = messages.at(-1);
  if (!last || last.role !== 'assistant') return undefined;
  const text = copyText(last.parts);
  if (text !== '') return text;
  // An approval request without words still deserves a note: its choices say what is asked.
  const choices = approvalLabels(last.metadata?.a2a?.toolApprovalOptions);
  return choices.length > 0 ? choices.join(' / ') : undefined;
}

function nextFrames(count: number): Promise<void> {
  return new Promise((resolve) => {
    const step = (left: number) =>
      left <= 0 ? resolve() : requestAnimationFrame(() => step(left - 1));
    step(count);
  });
}

/**
 * The chat panel: header, the message column, and the input with its attachments and the chat
 * settings. It owns the chat's transport and chat session (one per panel key) and reports the
 * exchange to the platform session and to the route.
 */
export function ChatLayout(props: ChatLayoutProps) {
  const {
    chatKey,
    chat,
    agent,
    pendingOutbound,
    onPendingOutboundConsumed,
    onSendWithoutChat,
    onResumeA2aTaskConsumed,
  } = props;
  const services = useChatPanelServices();
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const inputSettings = services.useInputSettings();
  const chatId = chat?.id || undefined;
  const agentIcon = services.agentImageUrl?.(agent.name, agent.iconUrl) ?? agent.iconUrl;
  const publicUrl = (chat?.publicUrl || agent.publicUrl).trim();

  const latest = useRef(props);
  latest.current = props;
  const rememberedVersions = useRef<ChatMessagePart[][] | undefined>(undefined);
  const liveError = useRef<Error | undefined>(undefined);
  const taskIdOfExchange = useRef<string | undefined>(undefined);
  const sessionRef = useRef<PanelChatSession | undefined>(undefined);

  const session = useMemo(() => {
    const created = services.openSession({
      chatKey,
      publicUrl,
      messages: chat?.messages ?? [],
      getResumeTaskId: () => latest.current.chat?.resumeA2aTaskId,
      onError: (error) => {
        liveError.current = error;
      },
      onTaskId: (taskId) => {
        taskIdOfExchange.current = taskId;
        const current = latest.current.chat;
        if (!current?.id || !latest.current.syncZentrovaSession) return;
        void reportSessionTask(services.reporter, current.id, taskId).then(() => {
          sessionRef.current?.setMessages((messages) => markLastUserMessageTask(messages, taskId));
        });
      },
      onFinish: (end) => finishExchange(end),
    });
    sessionRef.current = created;
    return created;
    // One session per panel: the panel is keyed by its chat, so these do not change under it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  function finishExchange(end: ExchangeEnd) {
    let messages = end.messages;
    if (rememberedVersions.current) {
      messages = withPreviousVersions(messages, rememberedVersions.current);
      rememberedVersions.current = undefined;
    }
    if (end.isError && !end.isAbort) {
      const text = liveError.current?.message ?? '';
      if (text !== '') messages = recordRequestError(messages, text);
    } else if (!end.isAbort) {
      messages = clearRequestError(messages);
    }
    taskIdOfExchange.current = undefined;
    sessionRef.current?.setMessages(messages);
    const current = latest.current.chat;
    if (current?.id) {
      latest.current.onChatMessagesSynced?.(current.id, messages);
      if (latest.current.persistChatToDesktop) {
        void services.localChats.saveChat({ ...current, messages }).catch(() => undefined);
      }
    }
    services.scheduleListRefresh(latest.current.agent.id);
    setInputGeneration((value) => value + 1);
    if (current?.id && !end.isAbort && !end.isError) {
      const activity = finishedActivity(messages);
      if (activity !== undefined) {
        void services
          .notifyActivity({
            title: current.name,
            text: activity,
            path: chatPath(latest.current.agent.id, current.id),
          })
          .catch((error: unknown) => console.warn('[ChatLayout] notification failed:', error));
      }
    }
  }

  useSessionSnapshot(session);
  const { status, messages } = session;
  const running = status === 'submitted' || status === 'streaming';
  const canSend =
    publicUrl !== '' &&
    (status === 'ready' || status === 'error') &&
    (chat !== undefined || !!onSendWithoutChat);

  // Settings: from the chat, reloaded when the chat or its settings change.
  const [settings, setSettings] = useState<ChatSettings>(
    chat?.chatSettings ?? DEFAULT_CHAT_SETTINGS,
  );
  const settingsKey = JSON.stringify(chat?.chatSettings ?? DEFAULT_CHAT_SETTINGS);
  useEffect(() => {
    setSettings(JSON.parse(settingsKey) as ChatSettings);
  }, [chatId, settingsKey]);
  const [settingsOpen, setSettingsOpen] = useState(false);
  useEffect(() => {
    if (running) setSettingsOpen(false);
  }, [running]);
  const toggle = (key: keyof ChatSettings) => {
    const next = { ...settings, [key]: !settings[key] };
    setSettings(next);
    if (chat?.id)
      void services.localChats.saveChat({ ...chat, chatSettings: next }).catch(() => undefined);
  };

  // Input state: attachments, the generation that recreates the field, the draft of unsent text.
  const [attachments, setAttachments] = useState<InputAttachment[]>([]);
  const [inputGeneration, setInputGeneration] = useState(0);
  const [initialText, setInitialText] = useState('');
  const [sendError, setSendError] = useState<string | undefined>(undefined);
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const draftText = useRef('');
  const draftTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const attachmentsRef = useRef(attachments);
  attachmentsRef.current = attachments;

  const saveDraftSoon = useCallback(() => {
    clearTimeout(draftTimer.current);
    draftTimer.current = setTimeout(() => {
      void services.drafts
        .save(chatKey, {
          text: draftText.current,
          attachments: messageAttachments(attachmentsRef.current),
        })
        .catch(() => undefined);
    }, DRAFT_SAVE_DELAY_MS);
  }, [services, chatKey]);

  useEffect(() => {
    let alive = true;
    void services.drafts.load(chatKey).then((draft) => {
      if (!alive || !draft) return;
      if (draft.text !== '') {
        draftText.current = draft.text;
        setInitialText(draft.text);
        setInputGeneration((value) => value + 1);
      }
      if (draft.attachments.length > 0)
        setAttachments(services.toInputAttachments(draft.attachments));
    });
    return () => {
      alive = false;
      // A pending save still runs: leaving the chat must not lose the last keystrokes.
      if (draftTimer.current !== undefined) {
        clearTimeout(draftTimer.current);
        void services.drafts
          .save(chatKey, {
            text: draftText.current,
            attachments: messageAttachments(attachmentsRef.current),
          })
          .catch(() => undefined);
      }
    };
  }, [services, chatKey]);

  const clearDraft = () => {
    clearTimeout(draftTimer.current);
    draftTimer.current = undefined;
    draftText.current = '';
    setInitialText('');
    void services.drafts.save(chatKey, { text: '', attachments: [] }).catch(() => undefined);
  };

  // Sends run one after another; each waits for the previous one, exchange included.
  const sendChain = useRef<Promise<unknown>>(Promise.resolve());
  const queueSend = useCallback(
    (text: string, files: readonly InputAttachment[]) => {
      const run = async () => {
        const outgoing = outgoingMessage(text, files, settingsRef.current);
        if (!outgoing) return;
        if (session.status === 'error') liveError.current = undefined;
        await session.sendText(outgoing.text, outgoing.metadata);
      };
      const next = sendChain.current.then(run, run);
      sendChain.current = next.catch(() => undefined);
      return next;
    },
    [session],
  );
  const settingsRef = useRef(settings);
  settingsRef.current = settings;

  const handleSend = async (rawText: string) => {
    try {
      if (inputSettings.tactileFeedback) await services.hapticFeedback().catch(() => undefined);
      const text = rawText.trim();
      const files = attachments;
      if (text === '' && files.length === 0) return;
      if (!agent.id || publicUrl === '') return;
      setSendError(undefined);
      if (chat) {
        if (!canSend) return;
        for (const file of files) services.releasePreview(file.previewUrl);
        setAttachments([]);
        clearDraft();
        await queueSend(text, files);
        return;
      }
      if (!onSendWithoutChat) return;
      setAttachments([]);
      const message = messageAttachments(files);
      try {
        await onSendWithoutChat(
          text === '' ? ZERO_WIDTH_SPACE : text,
          message.length > 0 ? message : undefined,
        );
        for (const file of files) services.releasePreview(file.previewUrl);
        clearDraft();
      } catch (error) {
        // Nothing the user wrote is lost: the text and the files go back into the input.
        draftText.current = rawText;
        setInitialText(rawText);
        setInputGeneration((value) => value + 1);
        setAttachments(files);
        setSendError(error instanceof Error && error.message ? error.message : String(error));
        throw error;
      }
    } catch (error) {
      console.error('[ChatLayout] handleSend failed:', error);
    }
  };

  // The pending first message of a chat created from the draft view, sent once.
  const consumedKey = useRef<string | undefined>(undefined);
  useEffect(() => {
    if (!chatId || status !== 'ready') return;
    const text = removeZeroWidthSpaces(pendingOutbound?.text ?? '').trim();
    const files = pendingOutbound?.attachments ?? [];
    if (text === '' && files.length === 0) {
      consumedKey.current = undefined;
      return;
    }
    const key = `${chatId}${text}${JSON.stringify(files)}`;
    if (key === consumedKey.current) return;
    consumedKey.current = key;
    onPendingOutboundConsumed?.();
    void queueSend(text === '' ? ZERO_WIDTH_SPACE : text, services.toInputAttachments(files)).catch(
      (error) => console.error('[ChatLayout] handleSend failed:', error),
    );
  }, [chatId, status, pendingOutbound, onPendingOutboundConsumed, queueSend, services]);

  // Re-attaching to a task still running when the history was loaded, once per chat and task.
  const resumedKey = useRef<string | undefined>(undefined);
  const resumeTaskId = chat?.resumeA2aTaskId;
  useEffect(() => {
    if (!chatId || !resumeTaskId || status !== 'ready') return;
    const key = `${chatId}:${resumeTaskId}`;
    if (resumedKey.current === key) return;
    resumedKey.current = key;
    void session
      .resumeStream()
      .catch(() => undefined)
      .finally(() => onResumeA2aTaskConsumed?.());
  }, [chatId, resumeTaskId, status, session, onResumeA2aTaskConsumed]);

  // The route's record moves ahead of the session (history loaded): take it when idle.
  const recordMessages = chat?.messages;
  useEffect(() => {
    if (!chatId || !recordMessages || recordMessages.length === 0) return;
    if (recordMessages === session.messages || recordMessages.length <= session.messages.length)
      return;
    if (session.status === 'ready' || session.messages.length === 0)
      session.setMessages(recordMessages);
  }, [chatId, recordMessages, session]);

  const regenerate = useCallback(() => {
    session.setMessages((list) => {
      const last = list.at(-1);
      if (!last || last.role !== 'assistant') return list;
      const grown = addVersion(last);
      rememberedVersions.current = grown.metadata?.previousVersions;
      return [...list.slice(0, -1), grown];
    });
    void (async () => {
      await nextFrames(2);
      const current = latest.current.chat;
      if (current?.id && latest.current.syncZentrovaSession) {
        await reportRegeneration(services.reporter, current.id, session.messages);
      }
      await session.regenerate();
    })().catch(() => undefined);
  }, [session, services]);

  const stop = useCallback(() => {
    const taskId = taskIdOfExchange.current;
    void session.stop().catch(() => undefined);
    if (taskId && publicUrl !== '') {
      services.cancelTask(publicUrl, taskId).catch((error: unknown) => {
        const reason = error instanceof Error && error.message ? error.message : String(error);
        setNotice(t('chat.input.stopRefused', { reason }));
      });
    }
  }, [session, services, publicUrl, t]);

  const sendText = useCallback((text: string) => void handleSendRef.current(text), []);
  const handleSendRef = useRef(handleSend);
  handleSendRef.current = handleSend;

  const pick = async () => {
    const picked = await services.pickAttachments().catch(() => []);
    if (picked.length === 0) return;
    setAttachments((current) => [...current, ...picked]);
    saveDraftSoon();
  };
  const removeAttachment = (id: string) => {
    setAttachments((current) => {
      const gone = current.find((item) => item.id === id);
      if (gone) services.releasePreview(gone.previewUrl);
      return current.filter((item) => item.id !== id);
    });
    saveDraftSoon();
  };

  const viewState: ChatViewState = {
    messages,
    status,
    error: session.error,
    agentName: agent.name,
    agentIcon,
    chatId,
    regenerate,
    sendText: canSend ? sendText : undefined,
    historyLoadingInitial: props.historyLoadingInitial ?? false,
    historySkeletonCount: props.historySkeletonCount ?? 0,
    historyPaging: props.historyPaging,
    attachments: services.attachmentAccess,
  };

  const scroller = useRef<HTMLDivElement>(null);
  useChatScroll(scroller, {
    chatId,
    messageCount: messages.length,
    status,
    enabled: props.scrollToBottomOnMessagesChange !== false,
  });

  const home = props.onAgentNameClick === undefined;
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
        <header style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
          {props.onExpandSidebar && (
            <Button
              variant="ghost-neutral"
              icon="ChevronRight"
              aria-label={t('sidebar.toggle.expand')}
              onPress={props.onExpandSidebar}
            />
          )}
          {props.onPlusClick && (
            <Button
              variant="ghost-neutral"
              icon="SquarePen"
              aria-label={t('chat.newChat')}
              onPress={props.onPlusClick}
            />
          )}
          <div
            style={{
              flex: 1,
              display: 'flex',
              flexDirection: 'column',
              alignItems: 'center',
              gap: 6,
            }}
          >
            {/* The agent's name is the screen's heading; the pill inside it keeps its look. */}
            <h1
              style={{
                margin: 0,
                width: '100%',
                display: 'flex',
                justifyContent: 'center',
                font: 'inherit',
              }}
            >
              <button
                type="button"
                className="chat-focusable"
                onClick={props.onAgentNameClick}
                disabled={home}
                style={{
                  display: 'inline-flex',
                  alignItems: 'center',
                  gap: 6,
                  minWidth: 96,
                  maxWidth: '60%',
                  justifyContent: 'center',
                  padding: '4px 12px',
                  borderRadius: 999,
                  border: 'none',
                  background: tokens.fillsOpaque.quaternary,
                  color: tokens.labels.primary,
                  cursor: home ? 'default' : 'pointer',
                }}
              >
                {home && <AgentAvatar imageUrl={agentIcon} size="xxxs" />}
                <Text textStyle="subheadline" bold lineLimit={1}>
                  {agent.name}
                </Text>
                {!home && <Icon name="ChevronDown" size={14} aria-hidden />}
              </button>
            </h1>
          </div>
          <span style={{ width: 56 }} />
        </header>
        {props.afterHeader}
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
          {!props.hideInput && (
            <div style={{ paddingBottom: 16, position: 'relative' }}>
              {(sendError || notice) && (
                <Text
                  textStyle="footnote"
                  color="secondary"
                  as="div"
                  role="status"
                  style={{ padding: '0 8px 6px' }}
                >
                  {sendError ?? notice}
                </Text>
              )}
              <MessageInput
                key={inputGeneration}
                initialText={initialText}
                attachments={attachments}
                onRemoveAttachment={removeAttachment}
                onAttach={chatId || onSendWithoutChat ? () => void pick() : undefined}
                onSend={(text) => void handleSend(text)}
                onStop={running ? stop : undefined}
                onTextChange={(text) => {
                  draftText.current = text;
                  if (notice) setNotice(undefined);
                  saveDraftSoon();
                }}
                disabled={!canSend}
                spellCheck={inputSettings.spellCheck}
                footerActions={
                  <span style={{ position: 'relative', display: 'inline-flex' }}>
                    <Button
                      variant="ghost-neutral"
                      icon="SlidersHorizontal"
                      aria-label={t('chat.input.settings')}
                      aria-expanded={settingsOpen}
                      disabled={!canSend}
                      onPress={() => setSettingsOpen((open) => !open)}
                    />
                    <ChatSettingsPopover
                      open={settingsOpen && canSend}
                      settings={settings}
                      onToggle={toggle}
                      onClose={() => setSettingsOpen(false)}
                    />
                  </span>
                }
              />
            </div>
          )}
        </div>
      </div>
    </ChatViewContext.Provider>
  );
}
