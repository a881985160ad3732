import type { MessageAttachment } from '../conversation/message';
import type { ChatStoreBacking } from './localChatStore';

/** The app store key of the unsent text of each chat. */
export const CHAT_DRAFTS_KEY = 'zentrova.chatDrafts';

/** What the user typed into a chat's input and has not sent yet. */
export interface ChatDraft {
  text: string;
  attachments: MessageAttachment[];
}

export interface ChatDraftStore {
  load(chatKey: string): Promise<ChatDraft | undefined>;
  /** Saves the draft; an empty one removes the chat's entry. */
  save(chatKey: string, draft: ChatDraft): Promise<void>;
}

function readAll(text: string | null): Record<string, ChatDraft> {
  if (!text) return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record<string, ChatDraft>)
      : {};
  } catch {
    return {};
  }
}

function isDraft(value: unknown): value is ChatDraft {
  const draft = value as Partial<ChatDraft> | null;
  return typeof draft === 'object' && draft !== null && typeof draft.text === 'string';
}

/**
 * Unsent input per chat, kept beside the chat records in the app store (not inside them, so a
 * draft does not put a platform chat into the device's chat lists). Writes run one after another,
 * like those of the chat records.
 */
export function createChatDraftStore(backing: ChatStoreBacking): ChatDraftStore {
  let queue: Promise<unknown> = Promise.resolve();
  return {
    async load(chatKey) {
      // A chat left a moment ago may still be saving its draft: read after the saves asked for.
      await queue;
      const entry = readAll(await backing.getItem(CHAT_DRAFTS_KEY))[chatKey];
      if (!isDraft(entry)) return undefined;
      return {
        text: entry.text,
        attachments: Array.isArray(entry.attachments) ? entry.attachments : [],
      };
    },
    save(chatKey, draft) {
      const change = async () => {
        const all = readAll(await backing.getItem(CHAT_DRAFTS_KEY));
        if (draft.text === '' && draft.attachments.length === 0) {
          if (!(chatKey in all)) return;
          delete all[chatKey];
        } else {
          all[chatKey] = draft;
        }
        await backing.setItem(CHAT_DRAFTS_KEY, JSON.stringify(all));
      };
      const run = queue.then(change, change);
      queue = run.catch(() => undefined);
      return run;
    },
  };
}
