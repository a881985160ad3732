/**
 * Translation of a blocking ("message/send") reply: the whole answer arrives as one task or
 * message and is written as one text delta.
 */
import type { A2aMessage, A2aPart, A2aTask } from './events';
import { TASK_FAILED, type ChunkWriter } from './chunks';
import type { A2aSessionState } from './sessionState';
import { createA2aId } from '../ids';
import { MAX_REPLY_TEXT, REPLY_CUT_SHORT } from './limits';
import { readQuestion, readSignIn, type WaitingRequest } from '../waiting/waitingRequest';
import type { A2aReplyMetadata } from '../message';

const TOOL_APPROVAL_TYPES = new Set(['tool-approval', 'ToolApproval', 'toolApproval']);

/**
 * What a finished blocking task waits for: its question ("input-required" that is no tool
 * approval) or its sign-in; nothing for any other task.
 */
function waitingOf(result: A2aTask | A2aMessage): WaitingRequest | undefined {
  if (result.kind !== 'task') return undefined;
  const parts = result.status.message?.parts ?? [];
  if (result.status.state === 'auth-required') return readSignIn(parts, result.id);
  if (result.status.state !== 'input-required') return undefined;
  const approval = parts.some(
    (part) =>
      part.kind === 'data' &&
      typeof part.data === 'object' &&
      part.data !== null &&
      TOOL_APPROVAL_TYPES.has(String((part.data as { type?: unknown }).type)),
  );
  return approval ? undefined : readQuestion(parts, result.id);
}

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
  const waiting = waitingOf(result);
  const refused = result.kind === 'task' && result.status.state === 'rejected';
  const reply = readBlockingResult(result);
  // The question or sign-in is shown on its card, not repeated as the answer.
  const artifactText =
    result.kind === 'task' && (result.artifacts ?? []).some((item) => textOf(item.parts) !== '');
  if (waiting && !artifactText) reply.text = '';
  const cut = !reply.failed && reply.text.length > MAX_REPLY_TEXT;
  if (cut) reply.text = reply.text.slice(0, MAX_REPLY_TEXT);
  if (!options.pinnedContext && typeof reply.contextId === 'string') {
    session.contextId = reply.contextId;
  }
  // A task that waits is continued by the user's next message.
  session.lastTaskId = waiting && waiting.taskId !== '' ? waiting.taskId : undefined;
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
  const a2a: A2aReplyMetadata = { contextId: session.contextId };
  if (waiting) a2a.waiting = waiting;
  if (refused) a2a.refused = true;
  write({
    type: 'finish',
    finishReason: reply.failed || cut ? 'error' : 'stop',
    messageMetadata: { a2a },
  });
}
