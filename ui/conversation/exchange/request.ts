/**
 * The A2A request for one exchange: the last user message's text and attachments as the message,
 * every earlier message as history in the request's metadata. Built as the SDK's 1.0 request
 * object; its 0.3 layer writes it in the 0.3 wire form (`kind`, `blocking`, file `bytes`).
 *
 * A file's content does not go through the SDK: it would turn the Base64 text into bytes and back
 * into text, and write it into the body in one piece, each a step over the whole file that holds
 * the page (1–1.5 s together for a 20 MB file). The file part carries a stand-in instead, a few
 * random bytes whose Base64 text appears once in the body the SDK writes, and the exchange's fetch
 * puts the file's text parts in its place (`withFileTexts`), which gives the same body bytes.
 */
import { Role, type Part, type SendMessageRequest } from '@a2a-js/sdk';
import { bytesToBase64 } from '../../encoding/base64';
import type { FileTexts } from './fileTexts';
import { createA2aId } from '../ids';
import {
  getMessageText,
  toHistoryEntry,
  ZERO_WIDTH_SPACE,
  type A2aFeatures,
  type ChatMessage,
} from '../message';
import type { A2aSessionState } from './sessionState';

export interface AttachmentContent {
  /** The file's standard Base64 text in parts (texts, or Blobs of text): one after the other,
   * they are the whole text. */
  base64Parts: readonly BlobPart[];
  mimeType: string;
}

/** 18 random bytes: a 24-character Base64 text without padding that nothing else will contain. */
function standInBytes(): Uint8Array {
  return crypto.getRandomValues(new Uint8Array(18));
}

export type ReadAttachment = (
  path: string,
  name: string,
) => Promise<AttachmentContent | null | undefined>;

function textPart(text: string): Part {
  return {
    content: { $case: 'text', value: text },
    metadata: undefined,
    filename: '',
    mediaType: '',
  };
}

/** A filled form of the message, as the data part the agent reads it from. */
function answerParts(message: ChatMessage | undefined): Part[] {
  const data = message?.metadata?.zentrova?.answerData;
  if (!data || typeof data !== 'object') return [];
  return [
    {
      content: { $case: 'data', value: data },
      metadata: undefined,
      filename: '',
      mediaType: 'application/json',
    },
  ];
}

function lastUserMessage(messages: readonly ChatMessage[]): ChatMessage | undefined {
  for (let i = messages.length - 1; i >= 0; i--) {
    if (messages[i]?.role === 'user') return messages[i];
  }
  return undefined;
}

/** The exchange features of the last user message; each is on unless it says false. */
export function featuresOf(messages: readonly ChatMessage[]): A2aFeatures {
  const features = lastUserMessage(messages)?.metadata?.zentrova?.a2aFeatures;
  return {
    reasoningEnabled: features?.reasoningEnabled ?? true,
    toolsEnabled: features?.toolsEnabled ?? true,
  };
}

/**
 * File parts for the attachments of `message`, in order. A file that cannot be read is left out
 * and its name reported through `onUnreadable`; the rest of the message still goes.
 */
async function attachmentParts(
  message: ChatMessage | undefined,
  read: ReadAttachment | undefined,
  onUnreadable: (name: string) => void,
  fileTexts: Map<string, readonly BlobPart[]>,
): Promise<Part[]> {
  const parts: Part[] = [];
  for (const attachment of message?.metadata?.zentrova?.attachments ?? []) {
    if (!attachment.localPath) continue;
    let content: AttachmentContent | null | undefined;
    try {
      content = read ? await read(attachment.localPath, attachment.name) : undefined;
    } catch {
      content = undefined;
    }
    if (!content) {
      onUnreadable(attachment.name);
      continue;
    }
    const standIn = standInBytes();
    fileTexts.set(bytesToBase64(standIn), content.base64Parts);
    parts.push({
      content: { $case: 'raw', value: standIn as never },
      metadata: undefined,
      filename: attachment.name,
      mediaType: content.mimeType,
    });
  }
  return parts;
}

export interface BuildRequestOptions {
  messages: readonly ChatMessage[];
  session: A2aSessionState;
  readAttachment?: ReadAttachment;
  onUnreadableAttachment?: (name: string) => void;
  now?: () => Date;
  userAgent?: string;
}

export interface SendRequest {
  request: SendMessageRequest;
  /** The file texts to put in place of their stand-ins in the body written from `request`. */
  fileTexts: FileTexts;
}

export async function buildSendRequest(options: BuildRequestOptions): Promise<SendRequest> {
  const { messages, session } = options;
  const fileTexts = new Map<string, readonly BlobPart[]>();
  const last = messages[messages.length - 1];
  const question = lastUserMessage(messages);
  const history = messages.slice(0, -1).map(toHistoryEntry);
  const text = last ? getMessageText(last) : '';
  const files = await attachmentParts(
    question,
    options.readAttachment,
    options.onUnreadableAttachment ?? (() => undefined),
    fileTexts,
  );
  const request: SendMessageRequest = {
    tenant: '',
    message: {
      messageId: createA2aId(),
      contextId: session.contextId ?? '',
      taskId: session.lastTaskId ?? '',
      role: Role.ROLE_USER,
      parts: [
        textPart(text === '' && files.length > 0 ? ZERO_WIDTH_SPACE : text),
        ...answerParts(question),
        ...files,
      ],
      metadata: undefined,
      extensions: [],
      referenceTaskIds: [],
    },
    configuration: {
      acceptedOutputModes: ['text/plain', 'text'],
      historyLength: history.length,
      taskPushNotificationConfig: undefined,
      returnImmediately: false,
    },
    metadata: {
      messageHistory: history,
      historyCount: history.length,
      sessionInfo: {
        totalMessages: messages.length,
        timestamp: (options.now?.() ?? new Date()).toISOString(),
        userAgent: options.userAgent || 'zentrova',
      },
    },
  };
  return { request, fileTexts };
}
