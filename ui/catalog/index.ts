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
