/**
 * The user's home page of the console: where the user last worked. The gateway answers it in
 * snake case, as the console's back-end writes it.
 */
import express from 'express';
import type { ConsoleContext } from './wire';

export function homeRouter(ctx: ConsoleContext): express.Router {
  const router = express.Router();
  router.get('/me/home-page', (_req, res) => {
    const { project } = ctx.store();
    res.json({
      last_project_id: project.id,
      last_customer_id: project.customerId,
      last_platform: project.platform,
    });
  });
  return router;
}
