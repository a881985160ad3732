import type { Agent } from '../../platform/records/agent';
import { ChatsTab, type ChatsTabProps } from './ChatsTab';
import { ToolsTab } from './ToolsTab';

export type AgentPageTab = 'chats' | 'tools';

export interface AgentPageTabsProps extends Omit<ChatsTabProps, 'agent'> {
  /** The agent as last polled ("GET_AGENT", every 5 s); none while it loads. */
  agent: Pick<Agent, 'status' | 'mcpServers'> | undefined;
  /** The tab the agent page's tab control has selected. */
  tab: AgentPageTab;
}

/** The content of the agent page's list tabs: its chats, or its MCP servers. */
export function AgentPageTabs({ tab, agent, chats, marker, route }: AgentPageTabsProps) {
  return tab === 'tools' ? (
    <ToolsTab agent={agent} />
  ) : (
    <ChatsTab agent={agent} chats={chats} marker={marker} route={route} />
  );
}
