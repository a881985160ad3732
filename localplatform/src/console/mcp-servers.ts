/** One MCP server of an agent, with its variables (secret ones as references, never values). */
import express from 'express';
import { notFound } from './http';
import { mcpServerDetails, type ConsoleContext } from './wire';

export function mcpServersRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router({ mergeParams: true });
  router.get('/:mcpServerId', (req, res) => {
    const server = ctx.store().mcpServers.get(req.params.mcpServerId!);
    if (!server) throw notFound('MCP server', req.params.mcpServerId!);
    res.json({ mcpServer: mcpServerDetails(ctx, server) });
  });
  return router;
}
