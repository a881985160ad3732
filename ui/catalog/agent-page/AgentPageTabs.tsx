import type { Agent } from '../../platform/records/agent';
import { AgentChatsTab } from './AgentChatsTab';
import { ToolsTab } from './ToolsTab';

export type AgentPageTab = 'chats' | 'tools';

export interface AgentPageTabsProps {
  /** The agent as last polled ("GET_AGENT", every 5 s). */
  agent: Pick<Agent, 'id' | 'status' | 'publicUrl' | 'mcpServers'>;
  /** The tab the agent page's tab control has selected. */
  tab: AgentPageTab;
}

/** The content of the agent page's list tabs: its chats, paged, or its MCP servers. */
export function AgentPageTabs({ tab, agent }: AgentPageTabsProps) {
  return tab === 'tools' ? <ToolsTab agent={agent} /> : <AgentChatsTab agent={agent} />;
}
