import type { Session } from '../platform/records/session';
import type { ChatMessage } from '../conversation/message';
import { DEFAULT_CHAT_SETTINGS, type ChatRecord } from './chatRecord';
import { readSessionAnchors } from './sessionAnchors';

export const DEFAULT_CHAT_NAME = 'Chat';

export interface SessionConversion {
  publicUrl: string;
  messages?: ChatMessage[];
  agentName?: string;
  /** Opened chats carry their anchors; list rows do not need them. */
  withAnchors?: boolean;
  now?: () => Date;
}

type SessionLike = Partial<Session> & Record<string, unknown>;

/** A platform session as a chat record. */
export function sessionToChatRecord(session: SessionLike, options: SessionConversion): ChatRecord {
  const name = typeof session.name === 'string' && session.name.trim() !== '' ? session.name : '';
  const record: ChatRecord = {
    id: typeof session.id === 'string' ? session.id : '',
    name: name || DEFAULT_CHAT_NAME,
    agentId: typeof session.agentId === 'string' ? session.agentId : '',
    publicUrl: options.publicUrl,
    updatedTime:
      typeof session.updatedAt === 'string' && session.updatedAt !== ''
        ? session.updatedAt
        : (options.now?.() ?? new Date()).toISOString(),
    messages: options.messages ?? [],
    chatSettings: { ...DEFAULT_CHAT_SETTINGS },
  };
  if (options.agentName !== undefined) record.agentNameForIcon = options.agentName;
  if (options.withAnchors) record.zentrovaMessageAnchors = readSessionAnchors(session);
  return record;
}
