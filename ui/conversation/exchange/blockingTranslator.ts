/**
 * Translation of a blocking ("message/send") reply: the whole answer arrives as one task or
 * message and is written as one text delta.
 */
import type { A2aMessage, A2aPart, A2aTask } from './events';
import { TASK_FAILED, type ChunkWriter } from './chunks';
import type { A2aSessionState } from './sessionState';
import { createA2aId } from '../ids';
import { MAX_REPLY_TEXT, REPLY_CUT_SHORT } from './limits';

const NO_RESPONSE = 'No response';
const EMPTY_RESPONSE = 'Empty response';

function textOf(parts: readonly A2aPart[] | undefined): string {
  let text = '';
  for (const part of parts ?? []) if (part.kind === 'text') text += part.text;
  return text;
}

export interface BlockingReply {
  text: string;
  failed: boolean;
  contextId?: string;
}

/** The text, failure and context of a blocking result. */
export function readBlockingResult(result: A2aTask | A2aMessage): BlockingReply {
  if (result.kind === 'message') {
    const text = textOf(result.parts);
    return {
      text: text === '' ? EMPTY_RESPONSE : text,
      failed: false,
      contextId: result.contextId,
    };
  }
  const failed = result.status.state === 'failed';
  const statusText = textOf(result.status.message?.parts).trim();
  let text = NO_RESPONSE;
  if (failed && statusText !== '') {
    text = statusText;
  } else if ((result.artifacts ?? []).length > 0) {
    for (const artifact of result.artifacts ?? []) {
      const artifactText = textOf(artifact.parts);
      if (artifactText === '') continue;
      text = text === NO_RESPONSE ? artifactText : `${text}\n${artifactText}`;
    }
  } else if (statusText !== '') {
    text = statusText;
  }
  return { text, failed, contextId: result.contextId };
}

export function translateBlockingResult(
  result: A2aTask | A2aMessage,
  options: { write: ChunkWriter; session: A2aSessionState; pinnedContext: boolean },
): void {
  const { write, session } = options;
  const reply = readBlockingResult(result);
  const cut = !reply.failed && reply.text.length > MAX_REPLY_TEXT;
  if (cut) reply.text = reply.text.slice(0, MAX_REPLY_TEXT);
  if (!options.pinnedContext && typeof reply.contextId === 'string') {
    session.contextId = reply.contextId;
  }
  session.lastTaskId = undefined;
  const id = createA2aId();
  write({ type: 'start', messageId: createA2aId() });
  write({ type: 'start-step' });
  write({ type: 'text-start', id });
  write({ type: 'text-delta', id, delta: reply.failed ? '' : reply.text });
  write({ type: 'text-end', id });
  write({ type: 'finish-step' });
  if (reply.failed) {
    const blank = reply.text.trim() === '' || reply.text === NO_RESPONSE;
    write({ type: 'error', errorText: blank ? TASK_FAILED : reply.text });
  }
  if (cut) write({ type: 'error', errorText: REPLY_CUT_SHORT });
  write({
    type: 'finish',
    finishReason: reply.failed || cut ? 'error' : 'stop',
    messageMetadata: { a2a: { contextId: session.contextId } },
  });
}
