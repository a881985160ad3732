/**
 * Which chat a chat panel shows: a chat that exists, or the new chat of an agent that is created
 * with its first message. The panel's session, its draft of unsent input and its place in the
 * page follow the key.
 */
export type ChatKey =
  | { readonly kind: 'chat'; readonly chatId: string }
  | { readonly kind: 'new'; readonly agentId: string };

export const existingChatKey = (chatId: string): ChatKey => ({ kind: 'chat', chatId });

export const newChatKey = (agentId: string): ChatKey => ({ kind: 'new', agentId });

/**
 * The key as text: the chat id, or "draft-" and the agent id for a new chat. Drafts of unsent
 * input are stored under it, so it keeps this form.
 */
export function chatKeyText(key: ChatKey): string {
  return key.kind === 'chat' ? key.chatId : `draft-${key.agentId}`;
}
