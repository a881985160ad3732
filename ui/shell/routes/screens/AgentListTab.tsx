import { AgentPageTabs, type ChatPreviewRecord } from '../../../catalog';
import { useSessions } from '../../../platform/queries';
import type { Agent } from '../../../platform/records/agent';

/** A list tab of the agent's home in the chat route: its chats or its tools, as the agent page shows them. */
export function AgentListTab({ tab, agent }: { tab: 'chats' | 'tools'; agent: Agent }) {
  const sessions = useSessions(agent.id);
  const chats: ChatPreviewRecord[] = (sessions.data?.pages ?? []).flatMap((page) =>
    page.items
      .filter((session) => session.id !== '')
      .map((session) => ({
        id: session.id,
        name: session.name?.trim() ? session.name : 'Chat',
        agentId: session.agentId || agent.id,
        updatedTime: session.updatedAt,
      })),
  );
  return (
    <div
      data-testid="agent-home-tab"
      style={{ width: '100%', maxWidth: 560, margin: '0 auto', padding: '0 16px 16px' }}
    >
      <AgentPageTabs tab={tab} agent={agent} chats={chats} />
    </div>
  );
}
