import type { UIMessage } from 'ai';
import type { WaitingRequest } from './waiting/waitingRequest';

/**
 * The chat screens' message model. It is the chat engine's own message type with this
 * application's metadata, so messages move between the engine, the chat store and the screens
 * without conversion. The program produces only "text", "reasoning", "step-start" and
 * "source-url" parts: tool activity travels as data steps in `a2a.reasoningSteps` and user
 * attachments in `zentrova.attachments`.
 */
export type ChatMessage = UIMessage<ChatMessageMetadata>;
export type ChatMessagePart = ChatMessage['parts'][number];
export type ChatRole = ChatMessage['role'];

/** A local file sent with a user message. */
export interface MessageAttachment {
  localPath: string;
  name: string;
  kind: 'image' | 'file';
  /**
   * Set when the file could not be read the last time the message was sent, so it went without
   * the file; the tile says so instead of leaving the user to guess.
   */
  notice?: 'unreadable';
}

/** Exchange features chosen in the chat panel; each counts as on when absent. */
export interface A2aFeatures {
  reasoningEnabled: boolean;
  toolsEnabled: boolean;
}

/** The application's own keys of a message. */
export interface ZentrovaMessageMetadata {
  attachments?: MessageAttachment[];
  a2aFeatures?: A2aFeatures;
  /** The A2A task that answered this user message; used to regenerate on the platform. */
  sessionTaskId?: string;
  /** Error text shown under a reply whose exchange failed. */
  requestError?: string;
  /** A filled form: sent to the agent as a data part beside the message's text. */
  answerData?: Record<string, unknown>;
}

/** One step shown in a reply's reasoning block: a text, or a tool step from an A2A data part. */
export type ReasoningStep =
  | { kind: 'text'; text: string }
  | ({ kind: 'data'; id?: string; name?: string; isUpdated?: boolean } & Record<string, unknown>);

/** What an A2A exchange left on its reply. */
export interface A2aReplyMetadata {
  contextId?: string;
  /** Whole seconds of reasoning, at least 1; absent when there was none. */
  reasoningDurationSec?: number;
  /** The task's artifacts, latest version of each. */
  artifacts?: unknown[];
  /** A2A parts of status and message events, in arrival order. */
  parts?: unknown[];
  reasoningSteps?: ReasoningStep[];
  toolApprovalOptions?: unknown;
  /**
   * What the task waits for: the agent's question or sign-in; null once the task moved on (a
   * sign-in completed while the reply streamed).
   */
  waiting?: WaitingRequest | null;
  /** The agent refused the task ("rejected"); the reply's text is its reason. */
  refused?: boolean;
}

export interface ChatMessageMetadata {
  zentrova?: ZentrovaMessageMetadata;
  a2a?: A2aReplyMetadata;
  /** Earlier versions of a regenerated reply, oldest first; the message's parts are the newest. */
  previousVersions?: ChatMessagePart[][];
}

/**
 * The text of a user message that has attachments but no words, and of a history user message
 * without any text. It keeps the message non-empty for the agent; screens strip it.
 */
export const ZERO_WIDTH_SPACE = '\u200B';

export function removeZeroWidthSpaces(text: string): string {
  return text.replaceAll(ZERO_WIDTH_SPACE, '');
}

/** True when nothing visible is left once zero-width spaces and blanks are removed. */
export function isBlankText(text: string): boolean {
  return removeZeroWidthSpaces(text).trim() === '';
}

/**
 * The parts of a message as every screen reads them: its `parts` when that list is not empty,
 * else one text part made from a non-empty string `content` (messages saved in an older shape),
 * else none.
 */
export function getMessageParts(message: ChatMessage | Record<string, unknown>): ChatMessagePart[] {
  const { parts, content } = message as { parts?: unknown; content?: unknown };
  if (Array.isArray(parts) && parts.length > 0) return parts as ChatMessagePart[];
  if (typeof content === 'string' && content !== '') return [{ type: 'text', text: content }];
  return [];
}

/** The message's text parts joined without separator. */
export function getMessageText(message: ChatMessage): string {
  return getMessageParts(message)
    .map((part) => (part.type === 'text' ? part.text : ''))
    .join('');
}

/** One earlier message as it travels in an A2A request's metadata. */
export interface HistoryEntry {
  role: ChatRole;
  id: string;
  content: string;
}

export function toHistoryEntry(message: ChatMessage): HistoryEntry {
  return { role: message.role, id: message.id, content: getMessageText(message) };
}
