import { createContext, useContext } from 'react';
import type { ChatMessage, MessageAttachment } from '../../conversation/message';
import type { HistoryGaps } from '../historyGaps';

export type ChatStatus = 'ready' | 'submitted' | 'streaming' | 'error';

/** Older history of a chat opened from its platform session. */
export interface HistoryPaging {
  hasOlder: boolean;
  loadingOlder: boolean;
  loadOlder: () => void;
}

/** Local files of user messages; outside the desktop host previews are empty and opening does nothing. */
export interface AttachmentAccess {
  /** An object URL of the file for a thumbnail; rejects when it cannot be read. */
  readPreview(path: string, name: string): Promise<string>;
  releasePreview(url: string): void;
  open(path: string): void;
}

export const noAttachmentAccess: AttachmentAccess = {
  readPreview: async () => '',
  releasePreview: () => undefined,
  open: () => undefined,
};

/** What the chat column reads from its chat panel. */
export interface ChatViewState {
  messages: ChatMessage[];
  status: ChatStatus;
  /** The live error of the last exchange, when the status is "error". */
  error: Error | undefined;
  agentName: string | undefined;
  agentIcon?: string;
  chatId: string | undefined;
  regenerate: () => void;
  /** Sends a text as the user's next message (tool-approval options). */
  sendText?: (text: string) => void;
  /** Answers the last reply's question with a form's summary and values, when a message may go. */
  answerQuestion?: (text: string, data: Record<string, unknown>) => void;
  /** The user's side of the sign-in the last reply waits for. */
  signIn?: {
    progress: { taskId: string; phase: 'done' | 'declined' } | undefined;
    done: () => void;
    decline: () => void;
  };
  historyLoadingInitial: boolean;
  historySkeletonCount: number;
  historyPaging: HistoryPaging | undefined;
  /** Parts of the history that could not be loaded, shown where they belong. */
  historyGaps?: HistoryGaps;
  attachments: AttachmentAccess;
}

export const ChatViewContext = createContext<ChatViewState | null>(null);

export function useChatView(): ChatViewState {
  const value = useContext(ChatViewContext);
  if (!value) throw new Error('useChatView must be used inside a chat panel');
  return value;
}

export type { MessageAttachment };
