import { createContext, useContext } from 'react';
import type {
  ChatMessage,
  ChatMessageMetadata,
  MessageAttachment,
} from '../../conversation/message';
import type { ChatActivity } from '../../settings';
import type { ChatKey } from '../chatKey';
import type { LocalChatStore } from '../localChatStore';
import type { ChatDraftStore } from '../drafts';
import type { ChatSettingsStore } from '../chatSettingsStore';
import type { SessionReporter } from '../sessionReports';
import type { AttachmentAccess, ChatStatus } from '../view/chatViewContext';
import type { InputAttachment } from './MessageInput';

/** The chat-state engine of one open chat, as the panel uses it. */
export interface PanelChatSession {
  readonly messages: ChatMessage[];
  readonly status: ChatStatus;
  readonly error: Error | undefined;
  subscribe(listener: () => void): () => void;
  sendText(text: string, metadata?: ChatMessageMetadata): Promise<void>;
  regenerate(): Promise<void>;
  resumeStream(): Promise<void>;
  /** Cancels the running exchange through its abort signal, keeping what was shown. */
  stop(): Promise<void>;
  setMessages(update: ChatMessage[] | ((messages: ChatMessage[]) => ChatMessage[])): void;
}

export interface ExchangeEnd {
  messages: ChatMessage[];
  isAbort: boolean;
  isError: boolean;
}

export interface OpenSessionOptions {
  /** The chat, or the new chat of an agent not created yet. */
  chatKey: ChatKey;
  publicUrl: string;
  messages: ChatMessage[];
  onTaskId: (taskId: string) => void;
  getResumeTaskId: () => string | undefined;
  onFinish: (end: ExchangeEnd) => void;
  onError: (error: Error) => void;
}

/** What the chat panel needs from the rest of the app, handed down by the composition root. */
export interface ChatPanelServices {
  openSession(options: OpenSessionOptions): PanelChatSession;
  /**
   * Asks the agent to cancel a task, with the user's reason when given; rejects with the agent's
   * reason when it refuses.
   */
  cancelTask(publicUrl: string, taskId: string, reason?: string): Promise<void>;
  localChats: LocalChatStore;
  drafts: ChatDraftStore;
  /** The settings of platform chats (a device chat keeps its own in its record). */
  chatSettings: ChatSettingsStore;
  reporter: SessionReporter;
  /** Refreshes the chat lists of an agent shortly after an exchange. */
  scheduleListRefresh(agentId: string): void;
  pickAttachments(): Promise<InputAttachment[]>;
  releasePreview(url: string): void;
  toInputAttachments(attachments: readonly MessageAttachment[]): InputAttachment[];
  attachmentAccess: AttachmentAccess;
  /** The "tactileFeedback" and "spellCheck" settings. */
  useInputSettings(): { tactileFeedback: boolean; spellCheck: boolean };
  hapticFeedback(): Promise<void>;
  /**
   * Tells the user about a finished reply or an approval request of a chat: a desktop notification
   * while the window is not focused and new-message notifications are on.
   */
  notifyActivity(activity: ChatActivity): Promise<unknown>;
  /** The picture of an agent: its own image, else the art its name calls for (none: a plain avatar). */
  agentImageUrl?: (name: string, ownImageUrl?: string) => string | undefined;
}

export const ChatPanelServicesContext = createContext<ChatPanelServices | null>(null);

export function useChatPanelServices(): ChatPanelServices {
  const services = useContext(ChatPanelServicesContext);
  if (!services) throw new Error('The chat panel needs its services from the composition root');
  return services;
}
