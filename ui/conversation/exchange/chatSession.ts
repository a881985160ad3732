/**
 * The chat-state engine of one open chat: the AI SDK's `Chat`, which keeps the message list and
 * the status, applies the transport's chunks to the reply being built, and reports each
 * exchange's end. This class only fixes what the app relies on: its own message ids, the 80 ms
 * redraw throttle for observers, and a text-plus-metadata send.
 */
import { Chat } from '@ai-sdk/react';
import type { ChatInit, ChatTransport } from 'ai';
import { createMessageId } from '../ids';
import type { ChatMessage, ChatMessageMetadata } from '../message';

/** Observers of the message list hear at most one change per this many milliseconds. */
export const CHAT_UPDATE_THROTTLE_MS = 80;

export interface ChatSessionOptions {
  id: string;
  messages?: ChatMessage[];
  transport: ChatTransport<ChatMessage>;
  onError?: ChatInit<ChatMessage>['onError'];
  onFinish?: ChatInit<ChatMessage>['onFinish'];
}

export class ChatSession extends Chat<ChatMessage> {
  constructor(options: ChatSessionOptions) {
    super({
      id: options.id,
      messages: options.messages,
      transport: options.transport,
      generateId: createMessageId,
      onError: options.onError,
      onFinish: options.onFinish,
    });
  }

  /**
   * Calls `listener` on changes: the message list at most every 80 ms while chunks arrive, the
   * status and the error at once. Returns the unsubscribe function.
   */
  subscribe(listener: () => void): () => void {
    const unsubscribers = [
      this['~registerMessagesCallback'](listener, CHAT_UPDATE_THROTTLE_MS),
      this['~registerStatusCallback'](listener),
      this['~registerErrorCallback'](listener),
    ];
    return () => {
      for (const unsubscribe of unsubscribers) unsubscribe();
    };
  }

  /** Appends a user message with one text part and `metadata`, and starts a request. */
  sendText(text: string, metadata?: ChatMessageMetadata): Promise<void> {
    return this.sendMessage({ text, metadata });
  }

  /** Replaces the message list, or maps it through `update`. */
  setMessages(update: ChatMessage[] | ((messages: ChatMessage[]) => ChatMessage[])): void {
    this.messages = typeof update === 'function' ? update(this.messages) : update;
  }
}
