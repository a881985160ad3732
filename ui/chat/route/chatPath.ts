/** The route of an agent's chat screen: its home without a chat id, a new chat with an empty one. */
export const chatPath = (agentId: string, chatId?: string) =>
  `/chat?agentId=${encodeURIComponent(agentId)}${chatId === undefined ? '' : `&chatId=${encodeURIComponent(chatId)}`}`;
