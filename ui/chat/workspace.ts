import type { UseInfiniteQueryResult, UseQueryResult } from '@tanstack/react-query';
import type { AgentAnswer } from '../platform/records/agent';
import type { SessionAnswer, SessionCreation, SessionPage } from '../platform/records/session';
import type { ChatRecord } from './chatRecord';
import { sessionToChatRecord } from './sessionRecord';

/** Where the chat route gets its chats from. */
export type HistoryLoadMode = 'zentrovaAnchors' | 'chatStore';

export type ListTabId = 'chats' | 'tools';

export interface ChatDataSource {
  /** The agent record by id. */
  useAgentQuery(agentId: string): UseQueryResult<AgentAnswer>;
  /** The agent's chats, ten per page, refreshed regularly. */
  useChatsQuery(agentId: string): UseInfiniteQueryResult<{ pages: SessionPage[] }>;
  /** The chat with its anchors and no messages; nothing when the platform has no such chat. */
  getChatById(id: string): Promise<ChatRecord | undefined>;
  /** Creates the platform session of a new chat. */
  addChat(
    agentId: string,
    name: string,
    publicUrl: string,
    agentName?: string,
  ): Promise<ChatRecord>;
  /** The access token for calls to agents. */
  getAccessToken(): Promise<string | undefined>;
}

export interface ChatWorkspaceConfig {
  getListTabs(): ListTabId[];
  /** Save each finished exchange's messages into the local chat store. */
  persistChatToDesktop: boolean;
  /** Report task ids and regenerations to the platform session. */
  syncZentrovaSession: boolean;
  /** Absent means "zentrovaAnchors". */
  historyLoadMode?: HistoryLoadMode;
}

/**
 * The data source and configuration of the chat screens, provided by the composition root; a
 * screen may override single members.
 */
export interface AgentChatWorkspace {
  dataSource: ChatDataSource;
  config: ChatWorkspaceConfig;
}

export const DEFAULT_WORKSPACE_CONFIG: ChatWorkspaceConfig = {
  getListTabs: () => ['chats', 'tools'],
  persistChatToDesktop: false,
  syncZentrovaSession: true,
};

/** The session operations the platform data source is built on. */
export interface SessionOperations {
  getProjectId(): Promise<string>;
  getSession(projectId: string, id: string): Promise<SessionAnswer>;
  createSession(projectId: string, body: SessionCreation): Promise<SessionAnswer>;
}

export const FAILED_TO_CREATE_SESSION = 'Failed to create session';

/** `getChatById` and `addChat` over the platform's sessions. */
export function createSessionChatSource(
  operations: SessionOperations,
  now: () => Date = () => new Date(),
): Pick<ChatDataSource, 'getChatById' | 'addChat'> {
  return {
    async getChatById(id) {
      const projectId = await operations.getProjectId();
      const { session } = await operations.getSession(projectId, id);
      if (!session || typeof session.id !== 'string' || session.id === '') return undefined;
      return sessionToChatRecord(session, { publicUrl: '', withAnchors: true, now });
    },
    async addChat(agentId, name, publicUrl, agentName) {
      const projectId = await operations.getProjectId();
      const { session } = await operations.createSession(projectId, {
        name,
        description: '',
        agentId,
        logoUri: '',
      });
      if (!session || typeof session.id !== 'string' || session.id === '') {
        throw new Error(FAILED_TO_CREATE_SESSION);
      }
      return sessionToChatRecord(session, { publicUrl, agentName, now });
    },
  };
}
