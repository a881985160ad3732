import { getMessageParts, type ChatMessage, type ChatMessagePart } from './message';

/**
 * Versions of a regenerated reply: its `previousVersions` (oldest first) followed by its own
 * parts, which are the newest version. A user message has exactly one version.
 */
export function getVersions(message: ChatMessage): ChatMessagePart[][] {
  if (message.role !== 'assistant') return [getMessageParts(message)];
  return [...(message.metadata?.previousVersions ?? []), getMessageParts(message)];
}

export function versionCount(message: ChatMessage): number {
  return getVersions(message).length;
}

/**
 * Before a regeneration: the reply with a deep copy of its current parts appended to its
 * `previousVersions`. The caller remembers the grown list and puts it on the new reply when the
 * regeneration's exchange ends (`withPreviousVersions`). A user message is returned unchanged.
 */
export function addVersion(message: ChatMessage): ChatMessage {
  if (message.role !== 'assistant') return message;
  const previousVersions = [
    ...(message.metadata?.previousVersions ?? []),
    structuredClone(getMessageParts(message)),
  ];
  return { ...message, metadata: { ...message.metadata, previousVersions } };
}

/**
 * Puts remembered versions on the chat's last message when that is a reply (the regenerated
 * one); otherwise the list is returned unchanged.
 */
export function withPreviousVersions(
  messages: ChatMessage[],
  previousVersions: ChatMessagePart[][],
): ChatMessage[] {
  const last = messages[messages.length - 1];
  if (!last || last.role !== 'assistant') return messages;
  return [...messages.slice(0, -1), { ...last, metadata: { ...last.metadata, previousVersions } }];
}
