// The agent screens: the catalog at "/", the connection dialog that launches a catalog agent, and
// the agent page's tabs that the chat screens compose.
export { CatalogScreen } from './screen/CatalogScreen';
export { ConnectionDialog } from './connect/ConnectionDialog';
export type { ConnectionDialogProps } from './connect/ConnectionDialog';
export { CategoryAvatar } from './parts/CategoryAvatar';
export type { CategoryAvatarProps } from './parts/CategoryAvatar';
export { agentImageUrl, categoryIdForName, categoryImageUrl } from './category/category-art';
export type { CategoryId } from './category/category-art';
export { agentChatPath, chatPath, CHAT_ROUTE } from './routes';
export { AgentPageTabs } from './agent-page/AgentPageTabs';
export type { AgentPageTab, AgentPageTabsProps } from './agent-page/AgentPageTabs';
export { AgentChatsTab } from './agent-page/AgentChatsTab';
export type { AgentChatsTabProps } from './agent-page/AgentChatsTab';
export { ChatsTab } from './agent-page/ChatsTab';
export type { ChatsTabProps } from './agent-page/ChatsTab';
export { ToolsTab } from './agent-page/ToolsTab';
export type { ToolsTabProps } from './agent-page/ToolsTab';
export { ChatPreview } from './agent-page/ChatPreview';
export type { ChatPreviewProps } from './agent-page/ChatPreview';
export type { ChatPreviewRecord } from './agent-page/chat-preview-text';
export { McpDetailsDialog, SECRET_MASK } from './agent-page/McpDetailsDialog';
export type { McpDetailsDialogProps } from './agent-page/McpDetailsDialog';
export { chatsNotice, mcpStatusDisplay } from './agent-page/agent-status';
