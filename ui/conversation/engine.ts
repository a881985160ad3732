/**
 * The conversation engine's entry point for the composition root: it takes every outside
 * dependency as an argument (the token source, the fetch agent calls go through, the host's file
 * facilities, the page location) and makes per-chat transports and chat sessions from them.
 * Nothing is created when this module is imported.
 */
import type { AccessTokenSource, FetchLike } from './agent/authorizingFetch';
import { preparePublicUrl, type PageLocation } from './agent/endpoint';
import { AgentChatTransport, type AgentChatTransportOptions } from './exchange/agentChatTransport';
import { ChatSession, type ChatSessionOptions } from './exchange/chatSession';
import type { ReadAttachment } from './exchange/request';
import { createAttachments, type AttachmentHost, type Attachments } from './attachments';
import { createA2aSessionTable, type A2aSessionTable } from './exchange/sessionState';

export interface ConversationEngineDeps {
  /** The signed-in user's bearer token (refreshing one that expires within 120 s). */
  getAccessToken?: AccessTokenSource;
  /** The fetch for agent calls: the web view's own by default. */
  fetchImpl?: FetchLike;
  /** The host's file dialog, file reading and opener (its facilities, handed in by the root). */
  attachmentHost?: AttachmentHost;
  /** Reads a local attachment for a request; by default through `attachmentHost`. */
  readAttachmentForA2a?: ReadAttachment;
  /** Origin of the platform's console, for the development proxy rule. */
  consoleBaseUrl: string;
  /** Domain of the platform's internal agent hosts. */
  platformDomain: string;
  /** Where the page runs; absent where there is no page. */
  page?: PageLocation;
  /** The web view's user-agent string. */
  userAgent?: string;
  /** How long an exchange may hear nothing from the agent; ten minutes by default. */
  streamIdleTimeoutMs?: number;
}

/** What a chat panel gives when it opens a chat. */
export type ChatTransportOptions = Pick<
  AgentChatTransportOptions,
  | 'publicUrl'
  | 'initialA2aContextId'
  | 'onA2aTaskIdDiscovered'
  | 'getResumeA2aTaskId'
  | 'onUnreadableAttachments'
  | 'agentCardPath'
  | 'a2aResolveBaseUrl'
> &
  Partial<Pick<AgentChatTransportOptions, 'getAccessToken' | 'readAttachmentForA2a' | 'fetchImpl'>>;

export interface ConversationEngine {
  /** The process-wide table of A2A session state, per chat id. */
  readonly sessions: A2aSessionTable;
  /** Picking, previewing, reading and opening attachments; absent without a host. */
  readonly attachments: Attachments | undefined;
  /** A transport for one chat; the public URL is prepared for this page here. */
  createTransport(options: ChatTransportOptions): AgentChatTransport;
  /** A chat session (chat-state engine) for one open chat. */
  createChatSession(options: ChatSessionOptions): ChatSession;
  /** A task of the agent at `publicUrl`, with its history. */
  fetchTask(publicUrl: string, taskId: string): Promise<unknown>;
  /** Asks the agent at `publicUrl` to cancel a task; rejects with the agent's reason. */
  /** Asks the agent to cancel a task; `reason` travels with the request as the user's words. */
  cancelTask(publicUrl: string, taskId: string, reason?: string): Promise<void>;
}

export function createConversationEngine(deps: ConversationEngineDeps): ConversationEngine {
  const sessions = createA2aSessionTable();
  const attachments = deps.attachmentHost ? createAttachments(deps.attachmentHost) : undefined;
  const engine: ConversationEngine = {
    sessions,
    attachments,
    createTransport(options) {
      return new AgentChatTransport({
        getAccessToken: deps.getAccessToken,
        readAttachmentForA2a: deps.readAttachmentForA2a ?? attachments?.readAttachmentForA2a,
        fetchImpl: deps.fetchImpl,
        ...options,
        publicUrl: preparePublicUrl(options.publicUrl, {
          consoleBaseUrl: deps.consoleBaseUrl,
          page: deps.page,
        }),
        sessions,
        platformDomain: deps.platformDomain,
        page: deps.page,
        userAgent: deps.userAgent,
        streamIdleTimeoutMs: deps.streamIdleTimeoutMs,
      });
    },
    createChatSession: (options) => new ChatSession(options),
    fetchTask: (publicUrl, taskId) => engine.createTransport({ publicUrl }).getTask(taskId),
    cancelTask: async (publicUrl, taskId, reason) => {
      await engine.createTransport({ publicUrl }).cancelTask(taskId, reason);
      sessions.forgetTask(taskId);
    },
  };
  return engine;
}
