/**
 * The secret store's list of the project's secrets (names and version ids; secret values never
 * leave the store). `depth` is accepted as the store takes it; every secret here sits at the top.
 */
import express from 'express';
import { z } from 'zod';
import { notFound, parseQuery } from './http';
import { secretItem, type ConsoleContext } from './wire';

const listQuery = z.object({
  projectId: z.string().min(1, 'projectId is required'),
  depth: z
    .string()
    .regex(/^-?\d+$/, 'must be a whole number')
    .optional(),
});

export function secretsRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router();
  router.get('/secret/', (req, res) => {
    const query = parseQuery(listQuery, req.query);
    const store = ctx.store();
    if (query.projectId !== store.project.id) throw notFound('Project', query.projectId);
    res.json({ secrets: store.secrets.map(secretItem) });
  });
  return router;
}
