import { ZERO_WIDTH_SPACE, type MessageAttachment } from '../conversation/message';

/**
 * The first message of a chat created from the draft view. Creating the chat changes the route,
 * which replaces the chat panel, so the message is handed over through the web view's session
 * storage (it survives the route change, not the end of the session).
 */
export interface PendingOutbound {
  text: string;
  attachments?: MessageAttachment[];
}

export const PENDING_OUTBOUND_PREFIX = 'chat-pending-outbound:';

/** The part of the web view's session storage used here. */
export type SessionStorageLike = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export function pendingOutboundKey(chatId: string): string {
  return PENDING_OUTBOUND_PREFIX + chatId;
}

/** The stored form: the bare text, or `{text, attachments}` when there are attachments. */
export function serialisePendingOutbound(pending: PendingOutbound): string {
  if (pending.attachments && pending.attachments.length > 0) {
    const text = pending.text === '' ? ZERO_WIDTH_SPACE : pending.text;
    return JSON.stringify({ text, attachments: pending.attachments });
  }
  return pending.text;
}

function isAttachment(value: unknown): value is MessageAttachment {
  const entry = value as Partial<MessageAttachment> | null;
  return (
    typeof entry === 'object' &&
    entry !== null &&
    typeof entry.localPath === 'string' &&
    typeof entry.name === 'string' &&
    (entry.kind === 'image' || entry.kind === 'file')
  );
}

/**
 * A stored value read back: a JSON object with a `text` field gives that text (one zero-width
 * space when it is not text) and its attachments; anything else is the bare text.
 */
export function parsePendingOutbound(stored: string): PendingOutbound {
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return { text: stored };
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value) || !('text' in value)) {
    return { text: stored };
  }
  const object = value as { text?: unknown; attachments?: unknown };
  const text = typeof object.text === 'string' ? object.text : ZERO_WIDTH_SPACE;
  const attachments = Array.isArray(object.attachments)
    ? object.attachments.filter(isAttachment)
    : [];
  return attachments.length > 0 ? { text, attachments } : { text };
}

/** Stores the message under the chat's key; a storage failure is ignored. */
export function writePendingOutbound(
  storage: SessionStorageLike | undefined,
  chatId: string,
  pending: PendingOutbound,
): void {
  try {
    storage?.setItem(pendingOutboundKey(chatId), serialisePendingOutbound(pending));
  } catch {
    // The message is also held in memory by the route; storage only helps across a reload.
  }
}

/** Reads and removes the chat's stored message; nothing when absent or empty. */
export function takePendingOutbound(
  storage: SessionStorageLike | undefined,
  chatId: string,
): PendingOutbound | undefined {
  let stored: string | null = null;
  try {
    stored = storage?.getItem(pendingOutboundKey(chatId)) ?? null;
    if (stored) storage?.removeItem(pendingOutboundKey(chatId));
  } catch {
    return undefined;
  }
  return stored ? parsePendingOutbound(stored) : undefined;
}

export function removePendingOutbound(
  storage: SessionStorageLike | undefined,
  chatId: string,
): void {
  try {
    storage?.removeItem(pendingOutboundKey(chatId));
  } catch {
    // Nothing to do: an entry that cannot be removed is dropped with the session.
  }
}
