/**
 * The chat panel's model: the state of one open chat panel (the chat session's messages and
 * status, the chat settings, the input's attachments and unsent text, the notes under the input)
 * and every action on it, as a plain object without React. The panel's views draw its state and
 * call its actions; `useChatPanel` connects it to React (one model per panel, the route's latest
 * inputs, and the moments its reactions run).
 *
 * The model owns the chat's session (one per panel key), keeps the draft of unsent input, sends one
 * message after another, and reports each exchange to the platform session, the device chat store,
 * the route and the user.
 */
import {
  removeZeroWidthSpaces,
  ZERO_WIDTH_SPACE,
  type ChatMessage,
  type ChatMessagePart,
  type MessageAttachment,
} from '../../conversation/message';
import { clearRequestError, recordRequestError } from '../../conversation/requestError';
import type { WaitingRequest } from '../../conversation/waiting/waitingRequest';
import { addVersion, withPreviousVersions } from '../../conversation/versions';
import { chatKeyText, type ChatKey } from '../chatKey';
import { DEFAULT_CHAT_SETTINGS, type ChatRecord, type ChatSettings } from '../chatRecord';
import type { PendingOutbound } from '../pendingOutbound';
import { chatPath } from '../route/chatPath';
import { markLastUserMessageTask, reportRegeneration, reportSessionTask } from '../sessionReports';
import type { ChatStatus } from '../view/chatViewContext';
import { approvalLabels, copyText } from '../view/messageText';
import type { ChatPanelServices, ExchangeEnd, PanelChatSession } from './chatPanelServices';
import type { InputAttachment } from './MessageInput';
import { messageAttachments, outgoingMessage } from './sendText';

/** How long the input rests before its draft is saved. */
export const DRAFT_SAVE_DELAY_MS = 400;

export interface PanelAgent {
  id: string;
  name: string;
  publicUrl: string;
  iconUrl?: string;
}

/** What the route hands the panel; it may change from one drawing to the next. */
export interface ChatPanelInputs {
  chat: ChatRecord | undefined;
  agent: PanelAgent;
  pendingOutbound?: PendingOutbound;
  onPendingOutboundConsumed?: () => void;
  /** Creates the chat with its first message (home and new-chat views). Rejects when creation fails. */
  onSendWithoutChat?: (text: string, attachments?: MessageAttachment[]) => Promise<void>;
  onChatMessagesSynced?: (chatId: string, messages: ChatMessage[]) => void;
  onResumeA2aTaskConsumed?: () => void;
  persistChatToDesktop: boolean;
  syncZentrovaSession: boolean;
  /** The "tactileFeedback" setting: a pulse before each send. */
  tactileFeedback: boolean;
}

/** One snapshot of the panel; a new object after every change. */
export interface ChatPanelState {
  /** The session's messages, status and live error. */
  readonly messages: ChatMessage[];
  readonly status: ChatStatus;
  readonly error: Error | undefined;
  readonly settings: ChatSettings;
  readonly settingsOpen: boolean;
  readonly attachments: InputAttachment[];
  /** Grows whenever the input field is made anew with `initialText` (a draft loaded, an exchange ended, a failed send put back). */
  readonly inputGeneration: number;
  readonly initialText: string;
  /** Why the chat could not be created with the first message. */
  readonly sendError: string | undefined;
  /** The agent's reason when it refused to stop its task. */
  readonly stopRefusal: string | undefined;
  /** What the user did about the sign-in the last reply waits for. */
  readonly signIn: SignInProgress | undefined;
}

/**
 * The user's side of a sign-in: "done" once they said they signed in (the reply waits for the
 * agent), "declined" once the task was cancelled at their request.
 */
export interface SignInProgress {
  taskId: string;
  phase: 'done' | 'declined';
}

/** What the model uses of the panel's services (the rest are for its views). */
export type ChatPanelModelServices = Omit<
  ChatPanelServices,
  'useInputSettings' | 'attachmentAccess' | 'agentImageUrl'
>;

export interface ChatPanelModelOptions {
  /** The panel's identity: the chat, or an agent's new chat. */
  chatKey: ChatKey;
  services: ChatPanelModelServices;
  inputs: ChatPanelInputs;
  /** Resolves once the page has drawn `count` more frames (a regeneration shows its new version first). */
  nextFrames?: (count: number) => Promise<void>;
}

export interface ChatPanelModel {
  getState(): ChatPanelState;
  /** Calls `listener` after every change of the state; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
  /** Takes the route's latest inputs (no change of state by itself). */
  setInputs(inputs: ChatPanelInputs): void;
  /** Loads the chat's draft into the input; the returned close saves a draft still waiting. */
  open(): () => void;
  /** Sends what the user typed with the attachments, or creates the chat with it. */
  send(text: string): Promise<void>;
  /**
   * Answers the question the last reply asks: `text` is what the chat shows of the answer, `data`
   * a filled form, sent beside it.
   */
  answer(text: string, data?: Record<string, unknown>): Promise<void>;
  /**
   * The user signed in where the agent asked: the open stream is kept, and a reply whose stream
   * ended meanwhile re-attaches to the task.
   */
  signInDone(): void;
  /** The user declines the sign-in: the stream stops and the agent is asked to cancel the task. */
  declineSignIn(reason: string): void;
  /** The input's text changed. */
  typed(text: string): void;
  pickAttachments(): Promise<void>;
  removeAttachment(id: string): void;
  toggleSettingsOpen(): void;
  closeSettings(): void;
  toggleSetting(key: keyof ChatSettings): void;
  /** Asks the agent again for its last reply, keeping the earlier one as a version. */
  regenerate(): void;
  /** Stops the running exchange and asks the agent to cancel its task. */
  stop(): void;
  // Reactions to a change of the inputs or the status; the view decides when they run.
  /** Takes the chat's own settings (after the chat or its settings changed). */
  takeChatSettings(): void;
  /** Sends the pending first message of a chat created from the new-chat view, once. */
  sendPendingOutbound(): void;
  /** Re-attaches to a task still running when the history was loaded, once per chat and task. */
  resumeTask(): void;
  /** Takes the route's record when it has moved ahead of the session (history loaded) while the session is idle. */
  adoptRecordMessages(): void;
}

export function isRunning(status: ChatStatus): boolean {
  return status === 'submitted' || status === 'streaming';
}

/** The chat's id; none for a chat not created yet. */
export function panelChatId(inputs: ChatPanelInputs): string | undefined {
  return inputs.chat?.id || undefined;
}

/** The agent's address: the chat's own, else the agent's. */
export function panelPublicUrl(inputs: ChatPanelInputs): string {
  return (inputs.chat?.publicUrl || inputs.agent.publicUrl).trim();
}

/** Whether the input may send now: an agent to send to, no exchange running, and a chat or a way to create one. */
export function canSend(state: ChatPanelState, inputs: ChatPanelInputs): boolean {
  return (
    panelPublicUrl(inputs) !== '' &&
    (state.status === 'ready' || state.status === 'error') &&
    (inputs.chat !== undefined || !!inputs.onSendWithoutChat)
  );
}

/** What the last reply waits for from the user, if anything. */
export function waitingOf(messages: readonly ChatMessage[]): WaitingRequest | undefined {
  const last = messages.at(-1);
  if (!last || last.role !== 'assistant') return undefined;
  return last.metadata?.a2a?.waiting ?? undefined;
}

/** What a finished exchange tells the user: the reply's text, or its approval question. */
export function finishedActivity(messages: readonly ChatMessage[]): string | undefined {
  const last = messages.at(-1);
  if (!last || last.role !== 'assistant') return undefined;
  const text = copyText(last.parts);
  if (text !== '') return text;
  const waiting = waitingOf(messages);
  if (waiting && waiting.text.trim() !== '') return waiting.text;
  // An approval request without words still deserves a note: its choices say what is asked.
  const choices = approvalLabels(last.metadata?.a2a?.toolApprovalOptions);
  return choices.length > 0 ? choices.join(' / ') : undefined;
}

/** The messages with the request of task `taskId` taken off the reply that waits for it. */
function withoutWaiting(messages: ChatMessage[], taskId: string): ChatMessage[] {
  return messages.map((message) => {
    const a2a = message.metadata?.a2a;
    if (message.role !== 'assistant' || a2a?.waiting?.taskId !== taskId) return message;
    return { ...message, metadata: { ...message.metadata, a2a: { ...a2a, waiting: null } } };
  });
}

function animationFrames(count: number): Promise<void> {
  return new Promise((resolve) => {
    const step = (left: number) =>
      left <= 0 ? resolve() : requestAnimationFrame(() => step(left - 1));
    step(count);
  });
}

const errorText = (error: unknown) =>
  error instanceof Error && error.message ? error.message : String(error);

type OwnState = Omit<ChatPanelState, 'messages' | 'status' | 'error'>;

export function createChatPanelModel(options: ChatPanelModelOptions): ChatPanelModel {
  const { chatKey, services } = options;
  const draftKey = chatKeyText(chatKey);
  const nextFrames = options.nextFrames ?? animationFrames;
  let inputs = options.inputs;

  let own: OwnState = {
    settings: inputs.chat?.chatSettings ?? DEFAULT_CHAT_SETTINGS,
    settingsOpen: false,
    attachments: [],
    inputGeneration: 0,
    initialText: '',
    sendError: undefined,
    stopRefusal: undefined,
    signIn: undefined,
  };
  let snapshot: ChatPanelState | undefined;
  const listeners = new Set<() => void>();
  /** Takes a change of the own state and tells the listeners; nothing when nothing changes. */
  const update = (change: Partial<OwnState>) => {
    const keys = Object.keys(change) as (keyof OwnState)[];
    if (keys.every((key) => own[key] === change[key])) return;
    own = { ...own, ...change };
    snapshot = undefined;
    for (const listener of [...listeners]) listener();
  };

  // What an exchange leaves for its end.
  let rememberedVersions: ChatMessagePart[][] | undefined;
  let liveError: Error | undefined;
  let taskIdOfExchange: string | undefined;
  // The task a "done" sign-in re-attaches to, while it does.
  let signInTaskId: string | undefined;
  // The unsent text (the field holds it; the model only saves it) and the pending save.
  let draftText = '';
  let draftTimer: ReturnType<typeof setTimeout> | undefined;
  // Sends run one after another; each waits for the previous one, exchange included.
  let sendChain: Promise<unknown> = Promise.resolve();
  // Keys of what was sent or resumed already.
  let consumedKey: string | undefined;
  let resumedKey: string | undefined;
  // Grows with every toggle, so settings read from the store do not undo a newer flip.
  let settingsChanged = 0;

  /**
   * A platform chat's stored settings. A copy of the chat that an earlier version of the app put
   * into the device's chat list when a toggle was flipped gives its settings over and goes, so
   * the chat is one row again.
   */
  async function takePlatformChatSettings(chatId: string) {
    try {
      const stored = await services.chatSettings.get(chatId);
      const copy = await services.localChats.getChatById(chatId);
      if (!copy) return stored;
      if (!stored) await services.chatSettings.save(chatId, copy.chatSettings);
      await services.localChats.deleteChat(chatId);
      services.scheduleListRefresh(inputs.agent.id);
      return stored ?? copy.chatSettings;
    } catch {
      return undefined;
    }
  }

  const session: PanelChatSession = services.openSession({
    chatKey,
    publicUrl: panelPublicUrl(inputs),
    messages: inputs.chat?.messages ?? [],
    getResumeTaskId: () => signInTaskId ?? inputs.chat?.resumeA2aTaskId,
    onError: (error) => {
      liveError = error;
    },
    onTaskId: (taskId) => {
      taskIdOfExchange = taskId;
      const current = inputs.chat;
      if (!current?.id || !inputs.syncZentrovaSession) return;
      void reportSessionTask(services.reporter, current.id, taskId).then(() => {
        session.setMessages((messages) => markLastUserMessageTask(messages, taskId));
      });
    },
    onFinish: (end) => finishExchange(end),
  });

  function finishExchange(end: ExchangeEnd) {
    let messages = end.messages;
    if (rememberedVersions) {
      messages = withPreviousVersions(messages, rememberedVersions);
      rememberedVersions = undefined;
    }
    if (end.isError && !end.isAbort) {
      const text = liveError?.message ?? '';
      if (text !== '') messages = recordRequestError(messages, text);
    } else if (!end.isAbort) {
      messages = clearRequestError(messages);
    }
    taskIdOfExchange = undefined;
    session.setMessages(messages);
    const current = inputs.chat;
    if (current?.id) {
      inputs.onChatMessagesSynced?.(current.id, messages);
      if (inputs.persistChatToDesktop) {
        void services.localChats.saveChat({ ...current, messages }).catch(() => undefined);
      }
    }
    services.scheduleListRefresh(inputs.agent.id);
    update({ inputGeneration: own.inputGeneration + 1 });
    if (current?.id && !end.isAbort && !end.isError) {
      const activity = finishedActivity(messages);
      if (activity !== undefined) {
        void services
          .notifyActivity({
            title: current.name,
            text: activity,
            path: chatPath(inputs.agent.id, current.id),
          })
          .catch((error: unknown) => console.warn('[ChatLayout] notification failed:', error));
      }
    }
  }

  const getState = (): ChatPanelState => {
    if (
      !snapshot ||
      snapshot.messages !== session.messages ||
      snapshot.status !== session.status ||
      snapshot.error !== session.error
    ) {
      snapshot = {
        ...own,
        messages: session.messages,
        status: session.status,
        error: session.error,
      };
    }
    return snapshot;
  };

  // The session reports to the model while someone watches the model.
  let unsubscribeSession: (() => void) | undefined;
  const onSessionChange = () => {
    // The settings close while an answer runs.
    if (isRunning(session.status) && own.settingsOpen) update({ settingsOpen: false });
    else for (const listener of [...listeners]) listener();
  };

  const saveDraft = (text: string, attachments: readonly InputAttachment[]) =>
    void services.drafts
      .save(draftKey, { text, attachments: messageAttachments(attachments) })
      .catch(() => undefined);

  const saveDraftSoon = () => {
    clearTimeout(draftTimer);
    draftTimer = setTimeout(() => saveDraft(draftText, own.attachments), DRAFT_SAVE_DELAY_MS);
  };

  const clearDraft = () => {
    clearTimeout(draftTimer);
    draftTimer = undefined;
    draftText = '';
    update({ initialText: '' });
    saveDraft('', []);
  };

  const queueSend = (
    text: string,
    files: readonly InputAttachment[],
    answerData?: Record<string, unknown>,
  ) => {
    const run = async () => {
      const outgoing = outgoingMessage(text, files, own.settings);
      if (!outgoing) return;
      if (answerData) outgoing.metadata.zentrova = { ...outgoing.metadata.zentrova, answerData };
      if (session.status === 'error') liveError = undefined;
      await session.sendText(outgoing.text, outgoing.metadata);
    };
    const next = sendChain.then(run, run);
    sendChain = next.catch(() => undefined);
    return next;
  };

  const releasePreviews = (files: readonly InputAttachment[]) => {
    for (const file of files) services.releasePreview(file.previewUrl);
  };

  async function send(rawText: string): Promise<void> {
    // What the user saw when sending: the input's files and the chat of this moment.
    const at = inputs;
    const files = own.attachments;
    const allowed = canSend(getState(), at);
    try {
      if (at.tactileFeedback) await services.hapticFeedback().catch(() => undefined);
      const text = rawText.trim();
      if (text === '' && files.length === 0) return;
      if (!at.agent.id || panelPublicUrl(at) === '') return;
      update({ sendError: undefined });
      if (at.chat) {
        if (!allowed) return;
        releasePreviews(files);
        update({ attachments: [] });
        clearDraft();
        await queueSend(text, files);
        return;
      }
      if (!at.onSendWithoutChat) return;
      update({ attachments: [] });
      const message = messageAttachments(files);
      try {
        await at.onSendWithoutChat(
          text === '' ? ZERO_WIDTH_SPACE : text,
          message.length > 0 ? message : undefined,
        );
        releasePreviews(files);
        clearDraft();
      } catch (error) {
        // Nothing the user wrote is lost: the text and the files go back into the input.
        draftText = rawText;
        update({
          initialText: rawText,
          inputGeneration: own.inputGeneration + 1,
          attachments: files,
          sendError: errorText(error),
        });
        throw error;
      }
    } catch (error) {
      console.error('[ChatLayout] handleSend failed:', error);
    }
  }

  return {
    getState,
    subscribe(listener) {
      listeners.add(listener);
      unsubscribeSession ??= session.subscribe(onSessionChange);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) {
          unsubscribeSession?.();
          unsubscribeSession = undefined;
        }
      };
    },
    setInputs(next) {
      inputs = next;
    },
    open() {
      let alive = true;
      void services.drafts.load(draftKey).then((draft) => {
        if (!alive || !draft) return;
        if (draft.text !== '') {
          draftText = draft.text;
          update({ initialText: draft.text, inputGeneration: own.inputGeneration + 1 });
        }
        if (draft.attachments.length > 0)
          update({ attachments: services.toInputAttachments(draft.attachments) });
      });
      return () => {
        alive = false;
        // A pending save still runs: leaving the chat must not lose the last keystrokes.
        if (draftTimer !== undefined) {
          clearTimeout(draftTimer);
          saveDraft(draftText, own.attachments);
        }
      };
    },
    send,
    async answer(text, data) {
      if (!inputs.chat || !canSend(getState(), inputs) || !waitingOf(session.messages)) return;
      await queueSend(text, [], data).catch((error: unknown) =>
        console.error('[ChatLayout] answer failed:', error),
      );
    },
    signInDone() {
      const waiting = waitingOf(session.messages);
      if (waiting?.kind !== 'sign-in' || waiting.taskId === '') return;
      update({ signIn: { taskId: waiting.taskId, phase: 'done' } });
      // An open stream brings the agent's next events by itself.
      if (isRunning(session.status)) return;
      signInTaskId = waiting.taskId;
      void session
        .resumeStream()
        .catch(() => undefined)
        .finally(() => {
          signInTaskId = undefined;
        });
    },
    declineSignIn(reason) {
      const waiting = waitingOf(session.messages);
      if (waiting?.kind !== 'sign-in') return;
      const { taskId } = waiting;
      const publicUrl = panelPublicUrl(inputs);
      if (isRunning(session.status)) void session.stop().catch(() => undefined);
      if (taskId === '' || publicUrl === '') return;
      services
        .cancelTask(publicUrl, taskId, reason)
        .then(() => {
          update({ signIn: { taskId, phase: 'declined' } });
          // The reply no longer waits: its card goes, here and when the chat is opened again.
          session.setMessages((messages) => withoutWaiting(messages, taskId));
          const current = inputs.chat;
          if (current?.id && inputs.persistChatToDesktop) {
            void services.localChats
              .saveChat({ ...current, messages: session.messages })
              .catch(() => undefined);
          }
        })
        .catch((error: unknown) => update({ stopRefusal: errorText(error) }));
    },
    typed(text) {
      draftText = text;
      update({ stopRefusal: undefined });
      saveDraftSoon();
    },
    async pickAttachments() {
      const picked = await services.pickAttachments().catch(() => []);
      if (picked.length === 0) return;
      update({ attachments: [...own.attachments, ...picked] });
      saveDraftSoon();
    },
    removeAttachment(id) {
      const gone = own.attachments.find((item) => item.id === id);
      if (gone) services.releasePreview(gone.previewUrl);
      update({ attachments: own.attachments.filter((item) => item.id !== id) });
      saveDraftSoon();
    },
    toggleSettingsOpen() {
      update({ settingsOpen: !own.settingsOpen });
    },
    closeSettings() {
      update({ settingsOpen: false });
    },
    toggleSetting(key) {
      const next = { ...own.settings, [key]: !own.settings[key] };
      settingsChanged += 1;
      update({ settings: next });
      const chat = inputs.chat;
      if (!chat?.id) return;
      // A device chat keeps its settings in its record; a platform chat beside the device's chat
      // records, so that it is not copied into the device's chat list (one chat, one row).
      const saved = inputs.persistChatToDesktop
        ? services.localChats.saveChat({ ...chat, chatSettings: next })
        : services.chatSettings.save(chat.id, next);
      void saved.catch(() => undefined);
    },
    regenerate() {
      session.setMessages((list) => {
        const last = list.at(-1);
        if (!last || last.role !== 'assistant') return list;
        const grown = addVersion(last);
        rememberedVersions = grown.metadata?.previousVersions;
        return [...list.slice(0, -1), grown];
      });
      void (async () => {
        await nextFrames(2);
        const current = inputs.chat;
        if (current?.id && inputs.syncZentrovaSession) {
          await reportRegeneration(services.reporter, current.id, session.messages);
        }
        await session.regenerate();
      })().catch(() => undefined);
    },
    stop() {
      const taskId = taskIdOfExchange;
      const publicUrl = panelPublicUrl(inputs);
      void session.stop().catch(() => undefined);
      if (taskId && publicUrl !== '') {
        services.cancelTask(publicUrl, taskId).catch((error: unknown) => {
          update({ stopRefusal: errorText(error) });
        });
      }
    },
    takeChatSettings() {
      update({ settings: { ...(inputs.chat?.chatSettings ?? DEFAULT_CHAT_SETTINGS) } });
      const chatId = panelChatId(inputs);
      if (!chatId || inputs.persistChatToDesktop) return;
      const asked = settingsChanged;
      void takePlatformChatSettings(chatId).then((stored) => {
        // Unless the user flipped a toggle meanwhile or another chat is shown now.
        if (stored && settingsChanged === asked && panelChatId(inputs) === chatId)
          update({ settings: stored });
      });
    },
    sendPendingOutbound() {
      const chatId = panelChatId(inputs);
      if (!chatId || getState().status !== 'ready') return;
      const pending = inputs.pendingOutbound;
      const text = removeZeroWidthSpaces(pending?.text ?? '').trim();
      const files = pending?.attachments ?? [];
      if (text === '' && files.length === 0) {
        consumedKey = undefined;
        return;
      }
      const key = `${chatId}${text}${JSON.stringify(files)}`;
      if (key === consumedKey) return;
      consumedKey = key;
      inputs.onPendingOutboundConsumed?.();
      void queueSend(
        text === '' ? ZERO_WIDTH_SPACE : text,
        services.toInputAttachments(files),
      ).catch((error) => console.error('[ChatLayout] handleSend failed:', error));
    },
    resumeTask() {
      const chatId = panelChatId(inputs);
      const resumeTaskId = inputs.chat?.resumeA2aTaskId;
      if (!chatId || !resumeTaskId || getState().status !== 'ready') return;
      const key = `${chatId}:${resumeTaskId}`;
      if (resumedKey === key) return;
      resumedKey = key;
      const consumed = inputs.onResumeA2aTaskConsumed;
      void session
        .resumeStream()
        .catch(() => undefined)
        .finally(() => consumed?.());
    },
    adoptRecordMessages() {
      const recordMessages = inputs.chat?.messages;
      if (!panelChatId(inputs) || !recordMessages || recordMessages.length === 0) return;
      if (recordMessages === session.messages || recordMessages.length <= session.messages.length)
        return;
      if (session.status === 'ready' || session.messages.length === 0)
        session.setMessages(recordMessages);
    },
  };
}
