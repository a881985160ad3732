// The chat screens and their store. The route's screens are loaded as their own chunk (see
// `ChatRoute`); this entry holds only the React-free store and the types the root wires.
export type { ChatRecord, ChatSettings, SessionAnchor } from './chatRecord';
export { createLocalChatStore, LOCAL_CHATS_KEY } from './localChatStore';
export type { ChatStoreBacking, LocalChatStore, ChatPage, ListOrder } from './localChatStore';
export { createChatDraftStore, CHAT_DRAFTS_KEY } from './drafts';
export { createChatSettingsStore, CHAT_SETTINGS_KEY } from './chatSettingsStore';
export type { ChatSettingsStore } from './chatSettingsStore';
export type { ChatDraft, ChatDraftStore } from './drafts';
export { createListRefresher, LIST_REFRESH_DELAY_MS } from './listRefresh';
export {
  createSessionChatSource,
  DEFAULT_WORKSPACE_CONFIG,
  FAILED_TO_CREATE_SESSION,
} from './workspace';
export type { AgentChatWorkspace, ChatDataSource, ChatWorkspaceConfig } from './workspace';
export { sessionToChatRecord } from './sessionRecord';
