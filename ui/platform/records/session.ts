import { z } from 'zod';
import { optional, tolerantList, total } from './payload';
import { NESTED_TASK_ID_KEYS, TASK_ID_KEYS } from './anchor-keys';

/**
 * One task of a session's history: its id (text or number), or an object naming the task and the
 * ids of its regenerated versions. The chat store reads every accepted key form of the object.
 */
export const messageAnchorSchema = z.union([z.string(), z.number(), z.looseObject({})]);
export type MessageAnchor = z.output<typeof messageAnchorSchema>;

const isTaskIdText = (value: unknown) => typeof value === 'string' && value.trim() !== '';

/** The first present key of `keys` in `record`, when it holds a non-blank text. */
function firstPresentIsTaskId(record: Record<string, unknown>, keys: readonly string[]): boolean {
  const key = keys.find((name) => record[name] !== undefined && record[name] !== null);
  return key !== undefined && isTaskIdText(record[key]);
}

/**
 * Whether an anchor names a task: a non-blank text, a finite number, or an object with a task id
 * under one of its accepted keys, in a nested `task` object, or as its own `id`.
 */
export function anchorHasTaskId(anchor: MessageAnchor): boolean {
  if (typeof anchor === 'string') return anchor.trim() !== '';
  if (typeof anchor === 'number') return Number.isFinite(anchor);
  const record = anchor as Record<string, unknown>;
  if (firstPresentIsTaskId(record, TASK_ID_KEYS)) return true;
  const task = record.task;
  if (
    task !== null &&
    typeof task === 'object' &&
    firstPresentIsTaskId(task as Record<string, unknown>, NESTED_TASK_ID_KEYS)
  )
    return true;
  return isTaskIdText(record.id);
}

/** A session's anchors: entries that are not anchors, or name no task, are dropped. */
const anchorList = optional(
  tolerantList('session anchor', messageAnchorSchema).transform((anchors) =>
    anchors.filter(anchorHasTaskId),
  ),
);

export const sessionSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  agentId: optional(z.string()),
  description: optional(z.string()),
  logoUri: optional(z.string()),
  isArchived: optional(z.boolean()),
  createdAt: optional(z.string()),
  updatedAt: optional(z.string()),
  messageAnchors: anchorList,
  message_anchors: anchorList,
  lastTaskId: optional(z.string()),
  last_task_id: optional(z.string()),
});
export type Session = z.output<typeof sessionSchema>;

export const sessionPageSchema = z.looseObject({
  items: tolerantList('session', sessionSchema),
  total,
});
export type SessionPage = z.output<typeof sessionPageSchema>;

/**
 * The answer of `createSession` and `getSession`. The session itself is checked loosely: an answer
 * without a session id is a case the callers handle with their own texts ("Failed to create
 * session", "Session not found"), not a malformed answer.
 */
export const sessionAnswerSchema = z.looseObject({
  session: optional(sessionSchema.extend({ id: optional(z.string()) })),
});
export type SessionAnswer = z.output<typeof sessionAnswerSchema>;

export interface SessionCreation {
  name: string;
  description: string;
  agentId: string;
  logoUri: string;
}

export interface SessionUpdate {
  name: string;
  description: string;
  logoUri: string;
  isArchived: boolean;
}
