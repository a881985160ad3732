/**
 * Chat sessions: paged listing (all, by agent, or by text), creation, reading, renaming, deletion,
 * and the anchors that tie a session to its A2A tasks and their regenerated versions.
 */
import express from 'express';
import { z } from 'zod';
import type { SessionRecord } from '../store/records';
import { matchesText, nonBlank, notFound, page, pagingQuery, parseBody, parseQuery } from './http';
import { sessionItem, type ConsoleContext } from './wire';

const listQuery = z.object({
  ...pagingQuery,
  agentId: z.string().optional(),
  search: z.string().optional(),
});

export const createSessionSchema = z.object({
  name: nonBlank,
  description: z.string(),
  agentId: nonBlank,
  logoUri: z.string(),
});

export const updateSessionSchema = z
  .object({
    name: nonBlank,
    description: z.string(),
    logoUri: z.string(),
    isArchived: z.boolean(),
  })
  .partial();

export const addTaskSchema = z.object({ taskId: nonBlank });

export const regenerateSchema = z.object({});

/**
 * Newest change first; sessions the platform kept without dates come last. The sort is stable, so
 * sessions changed in the same millisecond stay in the order they are given.
 */
function byUpdatedAtDesc(a: SessionRecord, b: SessionRecord): number {
  const aTime = a.updatedAt ?? a.createdAt ?? '';
  const bTime = b.updatedAt ?? b.createdAt ?? '';
  return bTime.localeCompare(aTime);
}

export function sessionsRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router({ mergeParams: true });

  const sessionOf = (id: string): SessionRecord => {
    const session = ctx.store().sessions.get(id);
    if (!session) throw notFound('Session', id);
    return session;
  };

  router.get('/', (req, res) => {
    const query = parseQuery(listQuery, req.query);
    // Later insertions first among equal times (sessions created in one millisecond).
    const matching = [...ctx.store().sessions.values()]
      .reverse()
      .filter((session) => !query.agentId || session.agentId === query.agentId)
      .filter((session) => matchesText(session.name, query.search))
      .sort(byUpdatedAtDesc);
    res.json({
      items: page(matching, query.offset, query.limit).map(sessionItem),
      total: matching.length,
    });
  });

  router.post('/', (req, res) => {
    const body = parseBody(createSessionSchema, req.body);
    const store = ctx.store();
    if (!store.agents.has(body.agentId)) throw notFound('Agent', body.agentId);
    res.json({ session: sessionItem(store.addSession(body)) });
  });

  router.get('/:sessionId', (req, res) => {
    res.json({ session: sessionItem(sessionOf(req.params.sessionId!)) });
  });

  router.patch('/:sessionId', (req, res) => {
    const session = sessionOf(req.params.sessionId!);
    const body = parseBody(updateSessionSchema, req.body);
    Object.assign(session, body);
    ctx.store().touch(session);
    res.json({ session: sessionItem(session) });
  });

  router.delete('/:sessionId', (req, res) => {
    sessionOf(req.params.sessionId!);
    ctx.store().sessions.delete(req.params.sessionId!);
    res.json({});
  });

  router.post('/:sessionId/tasks', (req, res) => {
    const session = sessionOf(req.params.sessionId!);
    const body = parseBody(addTaskSchema, req.body);
    ctx.store().addSessionTask(session, body.taskId.trim());
    res.json({ session: sessionItem(session) });
  });

  router.post('/:sessionId/tasks/:taskId/regenerate', (req, res) => {
    const session = sessionOf(req.params.sessionId!);
    parseBody(regenerateSchema, req.body);
    if (!ctx.store().regenerateSessionTask(session, req.params.taskId!)) {
      throw notFound('Task', `${req.params.taskId} of session ${session.id}`);
    }
    res.json({ session: sessionItem(session) });
  });

  return router;
}
