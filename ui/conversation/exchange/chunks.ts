import type { UIMessageChunk } from 'ai';
import type { A2aReplyMetadata, ChatMessageMetadata } from '../message';

/**
 * The chunks between the exchange and the chat engine: the engine's own chunk type, of which the
 * exchange writes "start", "start-step", reasoning and text start/delta/end, "message-metadata",
 * "finish-step", "finish", "error" and "abort".
 */
export type StreamChunk = UIMessageChunk<ChatMessageMetadata>;

export type ChunkWriter = (chunk: StreamChunk) => void;

/** Text of an exchange that failed without saying why. */
export const TASK_FAILED = 'Task failed';

export function a2aMetadata(a2a: A2aReplyMetadata): ChatMessageMetadata {
  return { a2a };
}
