// The agent conversation engine: agent cards, the A2A exchange, the chat-state engine, the message
// model. Free of React except `ChatSession`, which is the AI SDK's React-package `Chat`.
export { createConversationEngine } from './engine';
export type { ConversationEngine, ConversationEngineDeps, ChatTransportOptions } from './engine';
export { AgentChatTransport } from './exchange/agentChatTransport';
export type { AgentChatTransportOptions } from './exchange/agentChatTransport';
export { ChatSession, CHAT_UPDATE_THROTTLE_MS } from './exchange/chatSession';
export type { ChatSessionOptions } from './exchange/chatSession';
export type { StreamChunk } from './exchange/chunks';
export { TASK_FAILED } from './exchange/chunks';
export {
  AGENT_SILENT,
  DEFAULT_STREAM_IDLE_TIMEOUT_MS,
  MAX_REPLY_PARTS,
  MAX_REPLY_STEPS,
  MAX_REPLY_TEXT,
  REPLY_CUT_SHORT,
} from './exchange/limits';
export { createA2aSessionTable } from './exchange/sessionState';
export type { A2aSessionState, A2aSessionTable } from './exchange/sessionState';
export type { AttachmentContent, ReadAttachment } from './exchange/request';
export { createAuthorizingFetch } from './agent/authorizingFetch';
export type { AccessTokenSource, FetchLike } from './agent/authorizingFetch';
export {
  buildAgentCardUrl,
  preparePublicUrl,
  resolveAgentUrl,
  rewriteAgentCardEndpoints,
} from './agent/endpoint';
export type { PageLocation } from './agent/endpoint';
export { fetchAgentCard } from './agent/card';
export { createAgentClient } from './agent/client';
export type { AgentClient } from './agent/client';
export * from './message';
export { createA2aId, createMessageId } from './ids';
export { convertHistoryMessage, convertTask, textOfParts } from './historyConversion';
export type { ConvertedTask } from './historyConversion';
export { clearRequestError, errorRowIndex, recordRequestError } from './requestError';
export { addVersion, getVersions, versionCount, withPreviousVersions } from './versions';
export {
  attachmentKind,
  createAttachments,
  fileNameOf,
  localFileUrl,
  markUnreadableAttachments,
  mimeTypeOf,
  normalizeLocalPath,
} from './attachments';
export type { AttachmentHost, AttachmentKind, Attachments, InputAttachment } from './attachments';
export { ChatSessionCache } from './sessionCache';
export type { CachedSession } from './sessionCache';
