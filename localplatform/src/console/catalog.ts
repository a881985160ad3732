/** The catalog of predefined agents, searched by name, and one entry with its environment spec. */
import express from 'express';
import { z } from 'zod';
import { matchesText, notFound, page, pagingQuery, parseQuery } from './http';
import { catalogListItem, predefinedAgent, type ConsoleContext } from './wire';

const listQuery = z.object({ ...pagingQuery, name: z.string().optional() });

export function catalogRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router({ mergeParams: true });

  router.get('/', (req, res) => {
    const query = parseQuery(listQuery, req.query);
    const matching = ctx
      .store()
      .catalog.filter((agent) => matchesText(`${agent.name}\n${agent.labelName}`, query.name));
    res.json({
      data: page(matching, query.offset, query.limit).map((agent) => catalogListItem(ctx, agent)),
      total: matching.length,
    });
  });

  router.get('/:catalogAgentId', (req, res) => {
    const agent = ctx.store().catalogAgent(req.params.catalogAgentId!);
    if (!agent) throw notFound('Predefined agent', req.params.catalogAgentId!);
    res.json({ predefinedAgent: predefinedAgent(ctx, agent) });
  });

  return router;
}
