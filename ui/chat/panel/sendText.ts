import {
  ZERO_WIDTH_SPACE,
  removeZeroWidthSpaces,
  type ChatMessageMetadata,
  type MessageAttachment,
} from '../../conversation/message';
import type { ChatSettings } from '../chatRecord';
import type { InputAttachment } from './MessageInput';

/** The attachments that can travel with a message: those with a local path. */
export function messageAttachments(attachments: readonly InputAttachment[]): MessageAttachment[] {
  return attachments
    .filter((item) => item.sourcePath !== '')
    .map((item) => ({ localPath: item.sourcePath, name: item.name, kind: item.kind }));
}

export interface OutgoingMessage {
  text: string;
  metadata: ChatMessageMetadata;
}

/**
 * What a queued send gives the chat session: the trimmed text (one zero-width space for a message
 * of attachments only) with the attachments and the exchange features in its metadata; nothing
 * when there is neither text nor attachment.
 */
export function outgoingMessage(
  text: string,
  attachments: readonly InputAttachment[],
  settings: ChatSettings,
): OutgoingMessage | undefined {
  const files = messageAttachments(attachments);
  const trimmed = text.trim();
  const visible = removeZeroWidthSpaces(trimmed).trim();
  if (visible === '' && files.length === 0) return undefined;
  return {
    text: visible === '' ? ZERO_WIDTH_SPACE : trimmed,
    metadata: {
      zentrova: {
        ...(files.length > 0 ? { attachments: files } : {}),
        a2aFeatures: {
          reasoningEnabled: settings.answerLogicEnabled,
          toolsEnabled: settings.toolCallingEnabled,
        },
      },
    },
  };
}
