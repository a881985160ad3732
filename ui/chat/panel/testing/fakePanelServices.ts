/**
 * Test support for the chat panel: a chat session the test drives, and the panel's services over
 * it with stores in memory.
 */
import { vi } from 'vitest';
import type { ChatMessage, ChatMessageMetadata } from '../../../conversation/message';
import { createChatDraftStore } from '../../drafts';
import { createChatSettingsStore } from '../../chatSettingsStore';
import { createLocalChatStore, type ChatStoreBacking } from '../../localChatStore';
import { noAttachmentAccess, type ChatStatus } from '../../view/chatViewContext';
import type { ChatPanelServices, OpenSessionOptions, PanelChatSession } from '../chatPanelServices';

/** A chat session driven by the test: sends start an exchange that the test ends. */
export class FakeSession implements PanelChatSession {
  messages: ChatMessage[] = [];
  status: ChatStatus = 'ready';
  error: Error | undefined;
  sent: { text: string; metadata?: ChatMessageMetadata }[] = [];
  stop = vi.fn(async () => this.finish({ isAbort: true }));
  resumeStream = vi.fn(async () => undefined);
  regenerate = vi.fn(async () => undefined);
  private listeners = new Set<() => void>();
  private endExchange: (() => void) | undefined;
  constructor(private readonly options: OpenSessionOptions) {
    this.messages = options.messages;
  }
  /** How many watch the session now. */
  get watchers(): number {
    return this.listeners.size;
  }
  subscribe(listener: () => void) {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  }
  private emit() {
    for (const listener of this.listeners) listener();
  }
  sendText(text: string, metadata?: ChatMessageMetadata) {
    this.sent.push({ text, metadata });
    this.messages = [
      ...this.messages,
      { id: `u${this.sent.length}`, role: 'user', parts: [{ type: 'text', text }], metadata },
    ];
    this.status = 'streaming';
    this.emit();
    return new Promise<void>((resolve) => (this.endExchange = resolve));
  }
  discoverTask(taskId: string) {
    this.options.onTaskId(taskId);
  }
  finish({
    isAbort = false,
    error,
    reply,
  }: { isAbort?: boolean; error?: Error; reply?: Partial<ChatMessage> } = {}) {
    this.messages = [
      ...this.messages,
      {
        id: `a${this.sent.length}`,
        role: 'assistant',
        parts: [{ type: 'text', text: 'done' }],
        ...reply,
      },
    ];
    this.status = error ? 'error' : 'ready';
    this.error = error;
    if (error) this.options.onError(error);
    this.options.onFinish({ messages: this.messages, isAbort, isError: error !== undefined });
    this.emit();
    this.endExchange?.();
  }
  setMessages(update: ChatMessage[] | ((messages: ChatMessage[]) => ChatMessage[])) {
    this.messages = typeof update === 'function' ? update(this.messages) : update;
    this.emit();
  }
}

export function memoryBacking(): ChatStoreBacking {
  const values = new Map<string, string>();
  return {
    getItem: async (key) => values.get(key) ?? null,
    setItem: async (key, value) => void values.set(key, value),
  };
}

/** The panel's services over fake sessions (every session opened is in `sessions`). */
export function fakePanelServices(overrides: Partial<ChatPanelServices> = {}) {
  const sessions: FakeSession[] = [];
  const backing = memoryBacking();
  const services: ChatPanelServices = {
    openSession: (options) => {
      const session = new FakeSession(options);
      sessions.push(session);
      return session;
    },
    cancelTask: vi.fn(async () => undefined),
    localChats: createLocalChatStore(backing),
    drafts: createChatDraftStore(backing),
    chatSettings: createChatSettingsStore(backing),
    reporter: {
      getProjectId: async () => 'p',
      addSessionTask: vi.fn(async () => undefined),
      regenerateSessionTask: vi.fn(async () => undefined),
    },
    scheduleListRefresh: vi.fn(),
    pickAttachments: vi.fn(async () => []),
    releasePreview: vi.fn(),
    toInputAttachments: (list) =>
      list.map((item, index) => ({
        id: `i${index}`,
        name: item.name,
        kind: item.kind,
        previewUrl: '',
        sourcePath: item.localPath,
      })),
    attachmentAccess: noAttachmentAccess,
    useInputSettings: () => ({ tactileFeedback: false, spellCheck: true }),
    hapticFeedback: async () => undefined,
    notifyActivity: vi.fn(async () => 'shown'),
    ...overrides,
  };
  return { services, sessions, session: () => sessions.at(-1)! };
}
