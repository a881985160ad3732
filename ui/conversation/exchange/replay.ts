/**
 * What a finished task's history tells about its reply beyond the answer: the reasoning steps
 * (thoughts and tool steps) and how long the agent reasoned. The agent's intermediate messages
 * are played through the stream translator, so a reopened chat shows the steps exactly as the
 * live exchange left them. The duration needs times: each replayed message's `timestamp` (in its
 * metadata or on the message) and the task status's; without them it cannot be known and is left
 * out, as the live exchange would have measured it from when the events arrived.
 */
import type { A2aReplyMetadata } from '../message';
import { isTextKind } from '../partKinds';
import type { A2aMessage, A2aPart } from './events';
import { StreamTranslator } from './streamTranslator';

type Loose = Record<string, unknown>;

const DATA_KINDS = new Set(['data', 'DATA', 'TYPE_DATA', 'PartData']);

function asObject(value: unknown): Loose | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Loose)
    : undefined;
}

/** A part in any accepted spelling as the plain part the translator reads; nothing for others. */
function plainPart(value: unknown): A2aPart | undefined {
  const part = asObject(value);
  if (!part) return undefined;
  const kind = part.kind !== undefined ? part.kind : part.type;
  const metadata = asObject(part.metadata);
  const withMetadata = metadata ? { metadata } : {};
  if (typeof part.text === 'string' && isTextKind(kind)) {
    return { kind: 'text', text: part.text, ...withMetadata };
  }
  if (typeof kind === 'string' && DATA_KINDS.has(kind) && asObject(part.data)) {
    return { kind: 'data', data: part.data, ...withMetadata };
  }
  return undefined;
}

/** Milliseconds since the epoch of an ISO-8601 text or a number; nothing for anything else. */
function timeOf(value: unknown): number | undefined {
  const time =
    typeof value === 'number' ? value : typeof value === 'string' ? Date.parse(value) : NaN;
  return Number.isFinite(time) ? time : undefined;
}

function messageTime(message: Loose): number | undefined {
  return timeOf(asObject(message.metadata)?.timestamp) ?? timeOf(message.timestamp);
}

/**
 * The reply metadata that `agentMessages` (the agent's messages between the question and the
 * answer, oldest first) give: `reasoningSteps` when there is any step, and
 * `reasoningDurationSec` when every message and `endTime` (the task status's timestamp) are known.
 */
export function replayReplySteps(
  agentMessages: readonly unknown[],
  endTime: unknown,
): Pick<A2aReplyMetadata, 'reasoningSteps' | 'reasoningDurationSec'> {
  let clock = 0;
  let timed = true;
  let result: A2aReplyMetadata | undefined;
  const translator = new StreamTranslator({
    write: (chunk) => {
      if (chunk.type === 'finish') result = chunk.messageMetadata?.a2a;
    },
    session: { contextId: undefined },
    pinnedContext: true,
    reasoningEnabled: true,
    toolsEnabled: true,
    now: () => clock,
  });
  for (const value of agentMessages) {
    const message = asObject(value);
    if (!message || !Array.isArray(message.parts)) continue;
    const parts = message.parts.map(plainPart).filter((part) => part !== undefined);
    if (parts.length === 0) continue;
    const time = messageTime(message);
    if (time === undefined) timed = false;
    else clock = time;
    const plain: A2aMessage = { kind: 'message', messageId: '', role: 'agent', parts };
    translator.handle({
      kind: 'status-update',
      status: { state: 'working', message: plain },
      final: false,
    });
  }
  const end = timeOf(endTime);
  if (end === undefined) timed = false;
  else clock = end;
  translator.finish();
  const steps = result?.reasoningSteps ?? [];
  const duration = result?.reasoningDurationSec;
  return {
    ...(steps.length > 0 ? { reasoningSteps: steps } : {}),
    ...(timed && duration !== undefined ? { reasoningDurationSec: duration } : {}),
  };
}
