import { AgentPageTabs } from '../../../catalog';
import type { Agent } from '../../../platform/records/agent';

/** A list tab of the agent's home in the chat route: its chats or its tools, as the agent page shows them. */
export function AgentListTab({ tab, agent }: { tab: 'chats' | 'tools'; agent: Agent }) {
  return (
    <div
      data-testid="agent-home-tab"
      style={{ width: '100%', maxWidth: 560, margin: '0 auto', padding: '0 16px 16px' }}
    >
      <AgentPageTabs tab={tab} agent={agent} />
    </div>
  );
}
