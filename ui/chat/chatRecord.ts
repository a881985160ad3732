import type { ChatMessage } from '../conversation/message';

/** The two chat toggles; each is on when absent. */
export interface ChatSettings {
  toolCallingEnabled: boolean;
  answerLogicEnabled: boolean;
}

export const DEFAULT_CHAT_SETTINGS: ChatSettings = {
  toolCallingEnabled: true,
  answerLogicEnabled: true,
};

/**
 * One answered message of a platform session: the A2A task that answered it and the tasks of its
 * regenerations, in the platform's order (the last is the newest).
 */
export interface SessionAnchor {
  taskId: string;
  regeneratedTasksId: string[];
}

/** A chat as the chat screens and the local chat store hold it. */
export interface ChatRecord {
  /** The platform session id, or a random id for a chat created in the local chat store. */
  id: string;
  name: string;
  agentId: string;
  publicUrl: string;
  /** ISO-8601 time of the last change. */
  updatedTime: string;
  messages: ChatMessage[];
  chatSettings: ChatSettings;
  agentNameForIcon?: string;
  /** The session's anchors, oldest first. */
  zentrovaMessageAnchors?: SessionAnchor[];
  /** A task still running when the history was loaded; the chat panel re-attaches to it once. */
  resumeA2aTaskId?: string;
}

type Loose = Record<string, unknown>;

function asObject(value: unknown): Loose | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Loose)
    : undefined;
}

function readSettings(value: unknown): ChatSettings {
  const settings = asObject(value);
  if (!settings) return { ...DEFAULT_CHAT_SETTINGS };
  return {
    toolCallingEnabled: settings.toolCallingEnabled !== false,
    answerLogicEnabled: settings.answerLogicEnabled !== false,
  };
}

/**
 * A stored record as the screens may rely on it: a `publicUrl` that is not text becomes empty,
 * `messages` that is not a list becomes empty, missing settings become both toggles on. Other
 * fields are kept as stored. Returns nothing for an entry that is not an object with a text id.
 */
export function normaliseChatRecord(value: unknown): ChatRecord | undefined {
  const record = asObject(value);
  if (!record || typeof record.id !== 'string') return undefined;
  return {
    ...(record as unknown as ChatRecord),
    name: typeof record.name === 'string' ? record.name : '',
    agentId: typeof record.agentId === 'string' ? record.agentId : '',
    updatedTime: typeof record.updatedTime === 'string' ? record.updatedTime : '',
    publicUrl: typeof record.publicUrl === 'string' ? record.publicUrl : '',
    messages: Array.isArray(record.messages) ? (record.messages as ChatMessage[]) : [],
    chatSettings: readSettings(record.chatSettings),
  };
}
