import { useCallback, useEffect, useRef, useState } from 'react';
import type { ChatMessage, MessageAttachment } from '../../conversation/message';
import { ZERO_WIDTH_SPACE } from '../../conversation/message';
import type { Agent } from '../../platform/records/agent';
import { chatNameFromMessage } from '../chatName';
import type { ChatRecord } from '../chatRecord';
import {
  historySkeletonCount,
  isRunningState,
  loadAnchorsAt,
  loadNewestPage,
  loadOlderPage,
  type TaskFetcher,
} from '../history';
import { mergeByAnchor } from '../historyGaps';
import {
  removePendingOutbound,
  takePendingOutbound,
  writePendingOutbound,
  type PendingOutbound,
  type SessionStorageLike,
} from '../pendingOutbound';
import type { AgentChatWorkspace } from '../workspace';

export interface ChatRouteDeps {
  workspace: AgentChatWorkspace;
  /** Reads one task of the chat's agent for the history. */
  fetchTask: (publicUrl: string, taskId: string) => Promise<unknown>;
  sessionStorage: SessionStorageLike | undefined;
  /** Refreshes "GET_SESSIONS" of the agent and "GET_ALL_SESSIONS". */
  refreshSessionLists: (agentId: string) => void;
  /** Replaces the route with the opened chat. */
  openCreatedChat: (agentId: string, chatId: string) => void;
}

export interface ChatRouteState {
  chat: ChatRecord | undefined;
  loaded: boolean;
  error: string | undefined;
  pending: PendingOutbound | undefined;
  historyLoadingInitial: boolean;
  historySkeletonCount: number;
  hasOlder: boolean;
  loadingOlder: boolean;
  /** Anchors of the loaded history whose tasks could not be read, ascending. */
  historyFailed: readonly number[];
  /** The anchor each loaded history message came from, by message id. */
  messageAnchors: ReadonlyMap<string, number>;
  retryingHistory: boolean;
}

const NO_ANCHORS: ReadonlyMap<string, number> = new Map();

/** Both lists of failed anchors as one, ascending and without repeats. */
const unionOf = (a: readonly number[], b: readonly number[]) =>
  [...new Set([...a, ...b])].sort((x, y) => x - y);

const INITIAL: ChatRouteState = {
  chat: undefined,
  loaded: false,
  error: undefined,
  pending: undefined,
  historyLoadingInitial: false,
  historySkeletonCount: 0,
  hasOlder: false,
  loadingOlder: false,
  historyFailed: [],
  messageAnchors: NO_ANCHORS,
  retryingHistory: false,
};

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The chat route's record of the open chat: loading it, creating one from the draft view, the
 * first message handed over across the route change, and the history in pages. Every answer that
 * arrives checks that the route still shows the same chat and is dropped otherwise.
 */
export function useChatRecord(
  agent: Agent | undefined,
  chatId: string | undefined,
  deps: ChatRouteDeps,
) {
  const [state, setState] = useState<ChatRouteState>(INITIAL);
  const current = useRef<string | undefined>(chatId);
  current.current = chatId;
  const windowStart = useRef(0);
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const agentUrl = (agent?.publicUrl ?? '').trim();
  const agentName = agent?.name ?? '';
  const agentLoaded = agent !== undefined;

  // Opening a chat (and leaving it for the draft view).
  useEffect(() => {
    windowStart.current = 0;
    if (!chatId) {
      setState(INITIAL);
      return;
    }
    if (!agentLoaded) return;
    let alive = true;
    // A chat just created here is shown at once: unloading it would unmount its panel, whose
    // session is already sending the first message.
    setState((previous) =>
      previous.chat?.id === chatId && previous.loaded
        ? previous
        : { ...INITIAL, pending: previous.chat?.id === chatId ? previous.pending : undefined },
    );
    depsRef.current.workspace.dataSource.getChatById(chatId).then(
      (record) => {
        if (!alive || current.current !== chatId) return;
        if (!record) {
          setState({ ...INITIAL, loaded: true, error: 'Chat not found' });
          return;
        }
        const chat: ChatRecord = {
          ...record,
          publicUrl: agentUrl !== '' ? agentUrl : record.publicUrl,
          agentNameForIcon: record.agentNameForIcon ?? agentName,
        };
        const stored = takePendingOutbound(depsRef.current.sessionStorage, chatId);
        setState((previous) => ({
          ...previous,
          chat,
          loaded: true,
          error: undefined,
          pending: previous.pending ?? stored,
        }));
      },
      (error: unknown) => {
        if (alive && current.current === chatId)
          setState({ ...INITIAL, loaded: true, error: message(error) });
      },
    );
    return () => {
      alive = false;
    };
  }, [chatId, agentLoaded, agentUrl, agentName]);

  // The newest history page, whenever the chat's anchors change.
  const anchors = state.chat?.zentrovaMessageAnchors;
  const chatUrl = state.chat?.publicUrl ?? '';
  const loadedId = state.chat?.id;
  const historyMode = deps.workspace.config.historyLoadMode ?? 'zentrovaAnchors';
  useEffect(() => {
    if (
      historyMode !== 'zentrovaAnchors' ||
      !loadedId ||
      chatUrl === '' ||
      !anchors ||
      anchors.length === 0
    )
      return;
    let alive = true;
    setState((previous) => ({
      ...previous,
      historyLoadingInitial: true,
      historySkeletonCount: historySkeletonCount(anchors.length),
    }));
    const fetchTask: TaskFetcher = (taskId) => depsRef.current.fetchTask(chatUrl, taskId);
    loadNewestPage(anchors, fetchTask)
      .then((page) => {
        if (!alive || current.current !== loadedId) return;
        windowStart.current = page.windowStart;
        setState((previous) =>
          previous.chat?.id !== loadedId
            ? previous
            : {
                ...previous,
                chat: {
                  ...previous.chat,
                  messages: page.messages,
                  resumeA2aTaskId: page.resumeTaskId,
                },
                hasOlder: page.windowStart > 0,
                historyFailed: page.failed,
                messageAnchors: page.anchorOf,
              },
        );
      })
      .catch(() => undefined)
      .finally(() => {
        if (alive) setState((previous) => ({ ...previous, historyLoadingInitial: false }));
      });
    return () => {
      alive = false;
    };
  }, [historyMode, loadedId, chatUrl, anchors]);

  const loadingOlder = useRef(false);
  const loadOlder = useCallback(() => {
    const chat = stateRef.current.chat;
    if (loadingOlder.current || !chat?.id || chat.publicUrl === '' || windowStart.current <= 0)
      return;
    const anchorList = chat.zentrovaMessageAnchors ?? [];
    loadingOlder.current = true;
    setState((previous) => ({ ...previous, loadingOlder: true }));
    const id = chat.id;
    loadOlderPage(anchorList, windowStart.current, (taskId) =>
      depsRef.current.fetchTask(chat.publicUrl, taskId),
    )
      .then((page) => {
        if (!page || current.current !== id) return;
        windowStart.current = page.windowStart;
        setState((previous) =>
          previous.chat?.id !== id
            ? previous
            : {
                ...previous,
                chat: { ...previous.chat, messages: [...page.messages, ...previous.chat.messages] },
                hasOlder: page.windowStart > 0,
                historyFailed: unionOf(previous.historyFailed, page.failed),
                messageAnchors: new Map([...previous.messageAnchors, ...page.anchorOf]),
              },
        );
      })
      .catch(() => undefined)
      .finally(() => {
        loadingOlder.current = false;
        setState((previous) => ({ ...previous, loadingOlder: false }));
      });
  }, []);
  const stateRef = useRef(state);
  stateRef.current = state;

  /** Loads the failed parts of the history again and puts what loads in its place. */
  const retrying = useRef(false);
  const retryHistory = useCallback(() => {
    const { chat, historyFailed } = stateRef.current;
    if (retrying.current || !chat?.id || chat.publicUrl === '' || historyFailed.length === 0)
      return;
    const anchorList = chat.zentrovaMessageAnchors ?? [];
    const retried = [...historyFailed];
    const id = chat.id;
    retrying.current = true;
    setState((previous) => ({ ...previous, retryingHistory: true }));
    loadAnchorsAt(anchorList, retried, (taskId) =>
      depsRef.current.fetchTask(chat.publicUrl, taskId),
    )
      .then((range) => {
        if (current.current !== id) return;
        const loadedIndexes = retried.filter((index) => !range.failed.includes(index));
        // The newest turn, loaded at last, may still be answered: the chat re-attaches to it.
        const resume =
          loadedIndexes.at(-1) === anchorList.length - 1 && isRunningState(range.last?.state)
            ? range.last?.taskId
            : undefined;
        setState((previous) => {
          if (previous.chat?.id !== id) return previous;
          const messageAnchors = new Map([...previous.messageAnchors, ...range.anchorOf]);
          return {
            ...previous,
            chat: {
              ...previous.chat,
              messages: mergeByAnchor(previous.chat.messages, range.messages, messageAnchors),
              ...(resume ? { resumeA2aTaskId: resume } : {}),
            },
            historyFailed: previous.historyFailed.filter((index) => !loadedIndexes.includes(index)),
            messageAnchors,
          };
        });
      })
      .catch(() => undefined)
      .finally(() => {
        retrying.current = false;
        setState((previous) => ({ ...previous, retryingHistory: false }));
      });
  }, []);

  /** The draft view's first send: creates the platform chat and hands the message over. */
  const createChat = useCallback(
    async (text: string, attachments?: MessageAttachment[]) => {
      if (!agent?.id || agentUrl === '') return;
      const name = chatNameFromMessage(text, agent.name);
      const record = await depsRef.current.workspace.dataSource.addChat(
        agent.id,
        name,
        agentUrl,
        agent.name,
      );
      const pending: PendingOutbound =
        attachments && attachments.length > 0
          ? { text: text === '' ? ZERO_WIDTH_SPACE : text, attachments }
          : { text: text === '' ? ZERO_WIDTH_SPACE : text };
      writePendingOutbound(depsRef.current.sessionStorage, record.id, pending);
      depsRef.current.refreshSessionLists(agent.id);
      setState({ ...INITIAL, chat: record, loaded: true, pending });
      current.current = record.id;
      depsRef.current.openCreatedChat(agent.id, record.id);
    },
    [agent?.id, agent?.name, agentUrl],
  );

  const consumePending = useCallback(() => {
    const id = stateRef.current.chat?.id;
    if (id) removePendingOutbound(depsRef.current.sessionStorage, id);
    setState((previous) => ({ ...previous, pending: undefined }));
  }, []);

  const consumeResume = useCallback(() => {
    setState((previous) =>
      previous.chat
        ? { ...previous, chat: { ...previous.chat, resumeA2aTaskId: undefined } }
        : previous,
    );
  }, []);

  /** The messages of a finished exchange, kept only when the route still shows that chat. */
  const syncMessages = useCallback((id: string, messages: ChatMessage[]) => {
    setState((previous) =>
      previous.chat?.id === id ? { ...previous, chat: { ...previous.chat, messages } } : previous,
    );
  }, []);

  return {
    state,
    loadOlder,
    retryHistory,
    createChat,
    consumePending,
    consumeResume,
    syncMessages,
  };
}
