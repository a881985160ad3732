/**
 * Routes the agent screens lead to. The chat route shows an agent's page, or one of its chats when
 * a chat id is given.
 */
export const CHAT_ROUTE = '/chat';

/** The page of an agent: "/chat?agentId=" and the percent-encoded id. */
export function agentChatPath(agentId: string, route: string = CHAT_ROUTE): string {
  return `${route}?agentId=${encodeURIComponent(agentId)}`;
}

/** One chat of an agent: the agent's page with "&chatId=" and the percent-encoded chat id. */
export function chatPath(agentId: string, chatId: string, route: string = CHAT_ROUTE): string {
  return `${agentChatPath(agentId, route)}&chatId=${encodeURIComponent(chatId)}`;
}
