import { createA2aId } from '../conversation/ids';
import type { ChatMessage } from '../conversation/message';
import {
  DEFAULT_CHAT_SETTINGS,
  normaliseChatRecord,
  type ChatRecord,
  type ChatSettings,
} from './chatRecord';

/** The app store key under which the device keeps its chat records as one JSON list. */
export const LOCAL_CHATS_KEY = 'zentrova.chats';

/** The part of the app store the local chat store uses: string values by key. */
export interface ChatStoreBacking {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
}

export type ListOrder = 'asc' | 'desc';

export interface ChatPage {
  total: number;
  items: ChatRecord[];
}

export interface NewLocalChat {
  name: string;
  agentId: string;
  publicUrl: string;
  firstMessage?: ChatMessage;
  chatSettings?: ChatSettings;
  agentName?: string;
}

export interface LocalChatStore {
  loadChats(): Promise<ChatRecord[]>;
  saveChats(chats: ChatRecord[]): Promise<void>;
  listChatsPaginated(
    offset: number,
    limit: number,
    search: string | undefined,
    order: ListOrder,
  ): Promise<ChatPage>;
  listChatsByAgentPaginated(
    agentId: string,
    offset: number,
    limit: number,
    order: ListOrder,
  ): Promise<ChatPage>;
  getChatById(id: string): Promise<ChatRecord | undefined>;
  saveChat(record: ChatRecord): Promise<ChatRecord>;
  addChat(chat: NewLocalChat): Promise<ChatRecord>;
  deleteChat(id: string): Promise<void>;
}

/** A stored value as records: anything but a JSON list reads as no chats. */
export function parseStoredChats(text: string | null | undefined): ChatRecord[] {
  if (typeof text !== 'string') return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.map(normaliseChatRecord).filter((record) => record !== undefined);
}

function sortByUpdatedTime(records: ChatRecord[], order: ListOrder): ChatRecord[] {
  const sign = order === 'asc' ? 1 : -1;
  return [...records].sort((a, b) =>
    a.updatedTime < b.updatedTime ? -sign : a.updatedTime > b.updatedTime ? sign : 0,
  );
}

/**
 * The device's chat records. Every operation reads the whole list from the app store (there is no
 * cache, so two windows see each other's changes). Every change is a read-modify-write of the
 * whole list; changes run one after another, so two quick changes (two toggles flipped in a row,
 * a toggle during an exchange's save) both survive instead of the later write losing the
 * earlier one.
 */
export function createLocalChatStore(
  backing: ChatStoreBacking,
  now: () => Date = () => new Date(),
): LocalChatStore {
  let queue: Promise<unknown> = Promise.resolve();

  /** Runs `change` after every earlier change has ended, whether it succeeded or not. */
  function serialised<T>(change: () => Promise<T>): Promise<T> {
    const run = queue.then(change, change);
    queue = run.catch(() => undefined);
    return run;
  }

  const loadChats = async () => parseStoredChats(await backing.getItem(LOCAL_CHATS_KEY));
  const writeChats = (chats: ChatRecord[]) =>
    backing.setItem(LOCAL_CHATS_KEY, JSON.stringify(chats));

  return {
    loadChats,
    saveChats: (chats) => serialised(() => writeChats(chats)),

    async listChatsPaginated(offset, limit, search, order) {
      const all = sortByUpdatedTime(await loadChats(), order);
      const needle = (search ?? '').toLowerCase();
      // The search filters within the page; the total stays the number of all records.
      const items = all
        .slice(offset, offset + limit)
        .filter((record) => needle === '' || record.name.toLowerCase().includes(needle));
      return { total: all.length, items };
    },

    async listChatsByAgentPaginated(agentId, offset, limit, order) {
      const mine = sortByUpdatedTime(
        (await loadChats()).filter((record) => record.agentId === agentId),
        order,
      );
      return { total: mine.length, items: mine.slice(offset, offset + limit) };
    },

    async getChatById(id) {
      return (await loadChats()).find((record) => record.id === id);
    },

    saveChat: (record) =>
      serialised(async () => {
        const normalised = normaliseChatRecord(record);
        if (!normalised) throw new Error('saveChat: the chat record has no text id');
        const saved = { ...normalised, updatedTime: now().toISOString() };
        const chats = await loadChats();
        const index = chats.findIndex((chat) => chat.id === saved.id);
        if (index >= 0) chats[index] = saved;
        else chats.push(saved);
        await writeChats(chats);
        return saved;
      }),

    addChat: (chat) =>
      serialised(async () => {
        const record: ChatRecord = {
          id: createA2aId(),
          name: chat.name,
          agentId: chat.agentId,
          publicUrl: chat.publicUrl,
          updatedTime: now().toISOString(),
          messages: chat.firstMessage ? [chat.firstMessage] : [],
          chatSettings: chat.chatSettings ?? { ...DEFAULT_CHAT_SETTINGS },
        };
        if (chat.agentName) record.agentNameForIcon = chat.agentName;
        const chats = await loadChats();
        chats.push(record);
        await writeChats(chats);
        return record;
      }),

    deleteChat: (id) =>
      serialised(async () => {
        const chats = await loadChats();
        const kept = chats.filter((chat) => chat.id !== id);
        if (kept.length !== chats.length) await writeChats(kept);
      }),
  };
}
