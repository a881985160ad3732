import { z } from 'zod';
import { list, optional, total } from './payload';

/**
 * One task of a session's history: its id (text or number), or an object naming the task and the
 * ids of its regenerated versions. The chat store reads every accepted key form of the object.
 */
export const messageAnchorSchema = z.union([z.string(), z.number(), z.looseObject({})]);
export type MessageAnchor = z.output<typeof messageAnchorSchema>;

export const sessionSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  agentId: optional(z.string()),
  description: optional(z.string()),
  logoUri: optional(z.string()),
  isArchived: optional(z.boolean()),
  createdAt: optional(z.string()),
  updatedAt: optional(z.string()),
  messageAnchors: optional(z.array(messageAnchorSchema)),
  message_anchors: optional(z.array(messageAnchorSchema)),
  lastTaskId: optional(z.string()),
  last_task_id: optional(z.string()),
});
export type Session = z.output<typeof sessionSchema>;

export const sessionPageSchema = z.looseObject({
  items: list(sessionSchema),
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
