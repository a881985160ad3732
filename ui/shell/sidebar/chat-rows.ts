/**
 * The chat list of the sidebar: the device chats (inside the desktop host) first, then the
 * platform's chats in the platform's order.
 */
import { translate } from '../../i18n';
import { chatPath } from '../routes/navigation';

export type ChatStorage = 'session' | 'desktop';

/** A chat record as the list reads it (a platform session or a device chat). */
export interface SidebarChatRecord {
  id?: unknown;
  agentId?: unknown;
  name?: unknown;
}

export interface SidebarChat {
  /** The row's id and route. */
  rowId: string;
  id: string;
  agentId: string;
  name: string;
  storage: ChatStorage;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function toChat(record: SidebarChatRecord, storage: ChatStorage): SidebarChat | null {
  const id = text(record.id);
  const agentId = text(record.agentId);
  if (id === '' || agentId === '') return null;
  const route = storage === 'desktop' ? '/local-chat' : '/chat';
  return { rowId: chatPath(agentId, id, route), id, agentId, name: text(record.name), storage };
}

/** Device chats then sessions; records without an id or an agent are dropped. */
export function sidebarChats(
  localChats: readonly SidebarChatRecord[],
  sessions: readonly SidebarChatRecord[],
): SidebarChat[] {
  const chats: SidebarChat[] = [];
  const seen = new Set<string>();
  for (const [records, storage] of [
    [localChats, 'desktop'],
    [sessions, 'session'],
  ] as const) {
    for (const record of records) {
      const chat = toChat(record, storage);
      // A record listed twice would give two rows with one key; the first one stands.
      if (chat && !seen.has(chat.rowId)) {
        seen.add(chat.rowId);
        chats.push(chat);
      }
    }
  }
  return chats;
}

/**
 * The reason of a failure in words for the row: the error's own message, else its text, else a
 * reason in the interface's language (it stands inside a translated sentence).
 */
export function failureReason(error: unknown): string {
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  if (typeof error === 'string' && error.trim() !== '') return error;
  return translate('sidebar.errors.unknownReason');
}
