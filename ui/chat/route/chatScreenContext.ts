import { createContext, useContext, type ReactNode } from 'react';
import type { Agent } from '../../platform/records/agent';
import type { ListTabId, AgentChatWorkspace } from '../workspace';

/** What the chat route gets from the composition root besides the panel's services. */
export interface ChatScreenDeps {
  workspace: AgentChatWorkspace;
  fetchTask: (publicUrl: string, taskId: string) => Promise<unknown>;
  refreshSessionLists: (agentId: string) => void;
  /** The content of a list tab on the agent's home view (the agent page's tabs). */
  renderListTab?: (tab: ListTabId, agent: Agent) => ReactNode;
}

export const ChatScreenContext = createContext<ChatScreenDeps | null>(null);

export function useChatScreenDeps(): ChatScreenDeps {
  const deps = useContext(ChatScreenContext);
  if (!deps) throw new Error('The chat route needs its workspace from the composition root');
  return deps;
}
