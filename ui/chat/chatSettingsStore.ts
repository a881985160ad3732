import type { ChatSettings } from './chatRecord';
import type { ChatStoreBacking } from './localChatStore';

/** The app store key of the chat settings of platform chats, by chat id. */
export const CHAT_SETTINGS_KEY = 'zentrova.chatSettings';

/** Settings of this many chats are kept; the ones changed longest ago go first. */
export const MAX_KEPT_CHAT_SETTINGS = 500;

interface Entry extends ChatSettings {
  /** When the settings were last changed, in milliseconds since the epoch. */
  changedAt: number;
}

export interface ChatSettingsStore {
  /** The chat's settings when they were ever changed; nothing otherwise. */
  get(chatId: string): Promise<ChatSettings | undefined>;
  save(chatId: string, settings: ChatSettings): Promise<void>;
}

function readAll(text: string | null): Record<string, Entry> {
  if (!text) return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record<string, Entry>)
      : {};
  } catch {
    return {};
  }
}

function asSettings(value: unknown): ChatSettings | undefined {
  const entry = value as Partial<Entry> | null;
  if (typeof entry !== 'object' || entry === null) return undefined;
  if (typeof entry.toolCallingEnabled !== 'boolean') return undefined;
  if (typeof entry.answerLogicEnabled !== 'boolean') return undefined;
  return {
    toolCallingEnabled: entry.toolCallingEnabled,
    answerLogicEnabled: entry.answerLogicEnabled,
  };
}

/**
 * The chat settings ("Tool calls", "Answer logic") of platform chats, kept beside the device's
 * chat records in the app store and not inside them: a platform chat lives on the platform, and a
 * copy in the device's chat list would show it twice. Writes run one after another.
 */
export function createChatSettingsStore(
  backing: ChatStoreBacking,
  now: () => number = Date.now,
): ChatSettingsStore {
  let queue: Promise<unknown> = Promise.resolve();
  return {
    async get(chatId) {
      await queue;
      return asSettings(readAll(await backing.getItem(CHAT_SETTINGS_KEY))[chatId]);
    },
    save(chatId, settings) {
      const change = async () => {
        const all = readAll(await backing.getItem(CHAT_SETTINGS_KEY));
        all[chatId] = { ...settings, changedAt: now() };
        const kept = Object.entries(all)
          .sort(([, a], [, b]) => (b.changedAt ?? 0) - (a.changedAt ?? 0))
          .slice(0, MAX_KEPT_CHAT_SETTINGS);
        await backing.setItem(CHAT_SETTINGS_KEY, JSON.stringify(Object.fromEntries(kept)));
      };
      const run = queue.then(change, change);
      queue = run.catch(() => undefined);
      return run;
    },
  };
}
