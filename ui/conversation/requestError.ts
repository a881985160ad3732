import type { ChatMessage } from './message';

function lastAssistantIndex(messages: readonly ChatMessage[]): number {
  return messages.findLastIndex((message) => message.role === 'assistant');
}

/**
 * The row at which the chat view shows the live error of a failed exchange: the last reply, or
 * the last message when there is no reply yet, or -1 for an empty chat.
 */
export function errorRowIndex(messages: readonly ChatMessage[]): number {
  const index = lastAssistantIndex(messages);
  return index >= 0 ? index : messages.length - 1;
}

/**
 * Keeps a failed exchange's error text on the last reply so that it is still shown after the
 * chat is reopened. Without a reply the list is returned unchanged; the error is then only
 * shown live.
 */
export function recordRequestError(messages: ChatMessage[], text: string): ChatMessage[] {
  const index = lastAssistantIndex(messages);
  if (index < 0) return messages;
  return messages.map((message, at) =>
    at === index
      ? {
          ...message,
          metadata: {
            ...message.metadata,
            zentrova: { ...message.metadata?.zentrova, requestError: text },
          },
        }
      : message,
  );
}

/** Removes the recorded error of the last reply (and its then empty `zentrova` object). */
export function clearRequestError(messages: ChatMessage[]): ChatMessage[] {
  const index = lastAssistantIndex(messages);
  const target = messages[index];
  const zentrova = target?.metadata?.zentrova;
  if (!target || !zentrova || !('requestError' in zentrova)) return messages;
  const { requestError: _removed, ...rest } = zentrova;
  const { zentrova: _old, ...otherMetadata } = target.metadata ?? {};
  const metadata =
    Object.keys(rest).length > 0 ? { ...otherMetadata, zentrova: rest } : otherMetadata;
  return messages.map((message, at) => (at === index ? { ...target, metadata } : message));
}
