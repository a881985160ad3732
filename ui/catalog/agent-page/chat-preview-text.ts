/** The part of a chat record the agent page reads. */
export interface ChatPreviewRecord {
  id: string;
  name: string;
  agentId: string;
  /** ISO-8601 time of the last change. */
  updatedTime?: string;
  messages?: readonly { parts?: readonly { type?: string; text?: unknown }[] }[];
  /** Where the chat is kept: a platform session (the default) or the device chat store. */
  chatStorage?: 'session' | 'desktop';
}

/** The text parts of the chat's last message joined into one line; empty without messages. */
export function previewText(chat: Pick<ChatPreviewRecord, 'messages'>): string {
  const last = chat.messages?.[chat.messages.length - 1];
  return (last?.parts ?? [])
    .filter((part) => part.type === 'text' && typeof part.text === 'string')
    .map((part) => part.text as string)
    .join(' ')
    .replace(/\r\n|\r|\n/g, ' ')
    .trim();
}

/** The longest chat name the client sends; longer ones are refused with a message. */
export const CHAT_NAME_MAX_LENGTH = 255;

export type RenameDecision =
  | { kind: 'restore' }
  | { kind: 'unchanged' }
  | { kind: 'tooLong' }
  | { kind: 'send'; name: string };

/** What a submitted rename draft leads to: blanks restore, the same name changes nothing. */
export function renameDecision(currentName: string, draft: string): RenameDecision {
  const name = draft.trim();
  if (name === '') return { kind: 'restore' };
  if (name === currentName) return { kind: 'unchanged' };
  if (name.length > CHAT_NAME_MAX_LENGTH) return { kind: 'tooLong' };
  return { kind: 'send', name };
}
