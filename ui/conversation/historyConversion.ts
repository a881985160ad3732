import { replayReplySteps } from './exchange/replay';
import { createA2aId } from './ids';
import { ZERO_WIDTH_SPACE, type ChatMessage, type ChatMessagePart } from './message';
import { isTextKind } from './partKinds';

/**
 * Conversion of A2A messages and tasks, as agents return them live and from history, into chat
 * messages. Agents and gateways spell messages in the A2A JSON form or in protocol-buffer style
 * forms (ROLE_USER, TYPE_TEXT, snake-case keys), so every reader here accepts all of them and
 * never throws on an unexpected shape: a history that cannot be read shows less, not an error.
 */

type Loose = Record<string, unknown>;

function asObject(value: unknown): Loose {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Loose)
    : {};
}

function isNonEmptyString(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function isNonBlankString(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

const SKIPPED_KINDS = new Set(['file', 'data', 'FILE', 'DATA']);
const USER_ROLES = new Set<unknown>(['user', 'USER', 'ROLE_USER', 'MESSAGE_ROLE_USER', 1]);
const PART_LIST_KEYS = ['messageParts', 'message_parts', 'contentParts', 'content_parts'] as const;

function partKind(part: Loose): unknown {
  return part.kind !== undefined ? part.kind : part.type;
}

/**
 * The text of a list of A2A parts: the texts of parts of kind "text", or, when that gives
 * nothing, the texts of every part whose kind is a text spelling or absent (file and data parts
 * never count).
 */
export function textOfParts(parts: unknown): string {
  if (!Array.isArray(parts)) return '';
  const objects = parts.map(asObject);
  const strict = objects
    .filter((part) => part.kind === 'text' && typeof part.text === 'string')
    .map((part) => part.text as string)
    .join('');
  if (strict !== '') return strict;
  return objects
    .filter((part) => isNonEmptyString(part.text))
    .filter((part) => {
      const kind = partKind(part);
      return !(typeof kind === 'string' && SKIPPED_KINDS.has(kind)) && isTextKind(kind);
    })
    .map((part) => part.text as string)
    .join('');
}

function historyRole(message: Loose): 'user' | 'assistant' {
  return USER_ROLES.has(message.role) ? 'user' : 'assistant';
}

function historyId(message: Loose): string {
  const key = (['messageId', 'message_id', 'id'] as const).find(
    (name) => message[name] !== undefined && message[name] !== null,
  );
  const value = key === undefined ? undefined : message[key];
  return isNonBlankString(value) ? value.trim() : createA2aId();
}

function isThought(part: Loose): boolean {
  const metadata = asObject(part.metadata);
  return metadata.adk_thought === true || metadata.adkThought === true;
}

/** Answer text and reasoning of an agent message, in order, neighbours of a kind joined. */
function assistantParts(message: Loose): ChatMessagePart[] {
  const list = (['parts', ...PART_LIST_KEYS] as const)
    .map((key) => message[key])
    .find((value): value is unknown[] => Array.isArray(value) && value.length > 0);
  const result: ChatMessagePart[] = [];
  for (const part of (list ?? []).map(asObject)) {
    if (!isNonBlankString(part.text) || !isTextKind(partKind(part))) continue;
    const type = isThought(part) ? 'reasoning' : 'text';
    const previous = result[result.length - 1];
    if (previous && previous.type === type) {
      previous.text += `\n\n${part.text}`;
    } else {
      result.push(
        type === 'reasoning' ? { type, text: part.text, state: 'done' } : { type, text: part.text },
      );
    }
  }
  return result;
}

function plainText(message: Loose): string {
  const fromParts = textOfParts(message.parts);
  if (fromParts !== '') return fromParts;
  const otherList = PART_LIST_KEYS.map((key) => message[key]).find(
    (value) => value !== undefined && value !== null,
  );
  const fromOtherList = textOfParts(otherList);
  if (fromOtherList !== '') return fromOtherList;
  if (isNonBlankString(message.content)) return message.content;
  if (isNonBlankString(message.text)) return message.text;
  return '';
}

/**
 * Converts an A2A history message (any accepted spelling) into a chat message. It keeps the
 * message's own id; file and data parts are not restored. A user message without text gets one
 * zero-width space so that it still exists in the list; the chat view does not show it.
 */
export function convertHistoryMessage(input: unknown): ChatMessage {
  const message = asObject(input);
  const role = historyRole(message);
  const id = historyId(message);
  if (role === 'assistant') {
    const parts = assistantParts(message);
    if (parts.length > 0) return { id, role, parts };
  }
  const text = plainText(message);
  if (isNonBlankString(text)) return { id, role, parts: [{ type: 'text', text }] };
  return { id, role, parts: role === 'user' ? [{ type: 'text', text: ZERO_WIDTH_SPACE }] : [] };
}

export interface ConvertedTask {
  messages: ChatMessage[];
  /** The task's id and status as the agent reported them, for resuming a running task. */
  id: unknown;
  status: unknown;
}

function taskHistory(task: Loose): unknown[] {
  const value = (['messages', 'history', 'taskHistory', 'task_history'] as const)
    .map((key) => task[key])
    .find((entry) => entry !== undefined && entry !== null);
  return Array.isArray(value) ? value : [];
}

/** The reply that a task without history shows: its status message, then its artifacts. */
function replyFromTaskState(task: Loose): ChatMessage[] {
  const statusMessage = asObject(asObject(task.status).message);
  const pieces = [
    Array.isArray(statusMessage.parts) ? textOfParts(statusMessage.parts) : '',
    ...(Array.isArray(task.artifacts) ? task.artifacts : []).map((artifact) =>
      textOfParts(asObject(artifact).parts),
    ),
  ].filter((piece) => piece !== '');
  if (pieces.length === 0) return [];
  return [
    { id: createA2aId(), role: 'assistant', parts: [{ type: 'text', text: pieces.join('\n\n') }] },
  ];
}

/**
 * The last history entry as the reply, with the reasoning and tool steps of the agent's messages
 * before it (and the reasoning time, when the history has times), as the live exchange left them.
 */
function withReplaySteps(history: unknown[], status: unknown): ChatMessage {
  const reply = convertHistoryMessage(history[history.length - 1]);
  if (reply.role !== 'assistant') return reply;
  const between = history
    .slice(1, -1)
    .filter((entry) => historyRole(asObject(entry)) === 'assistant');
  const a2a = replayReplySteps(between, asObject(status).timestamp);
  return Object.keys(a2a).length > 0 ? { ...reply, metadata: { a2a } } : reply;
}

/**
 * Converts an A2A task into the messages a chat shows for it: the first and the last history
 * entry (the question and the final answer; intermediate status messages are not shown, only
 * their reasoning and tool steps on the answer), or,
 * without history, one reply built from the task's status message and artifacts.
 */
export function convertTask(input: unknown): ConvertedTask {
  const task = asObject(input);
  const history = taskHistory(task);
  const first = history[0];
  const last = history[history.length - 1];
  let messages: ChatMessage[];
  if (history.length === 0) {
    messages = replyFromTaskState(task);
  } else if (JSON.stringify(first) === JSON.stringify(last)) {
    messages = [convertHistoryMessage(first)];
  } else {
    messages = [convertHistoryMessage(first), withReplaySteps(history, task.status)];
  }
  return { messages, id: task.id, status: task.status };
}
