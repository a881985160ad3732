import { z } from 'zod';
import type { AgentStatus, McpServerStatus } from './enums';
import { list, optional, tolerantList, total } from './payload';

// Statuses are kept as text: a status added on the platform later must not fail the whole
// answer; screens treat a status they do not know as unavailable.
const agentStatus = z.string() as z.ZodType<AgentStatus>;
const mcpServerStatus = z.string() as z.ZodType<McpServerStatus>;

/** One of the user's agents in the agent list. */
export const agentListItemSchema = z.looseObject({
  id: optional(z.string()),
  name: optional(z.string()),
  description: optional(z.string()),
  iconUrl: optional(z.string()),
  status: optional(agentStatus),
});
export type AgentListItem = z.output<typeof agentListItemSchema>;

export const agentPageSchema = z.looseObject({
  // An item without an id cannot be opened or deleted: it is dropped with a log line.
  data: tolerantList('agent', agentListItemSchema.extend({ id: z.string() })),
  total,
});
export type AgentPage = z.output<typeof agentPageSchema>;

export const agentMcpServerSchema = z.looseObject({
  mcpServerId: optional(z.string()),
  name: optional(z.string()),
  status: optional(mcpServerStatus),
});
export type AgentMcpServer = z.output<typeof agentMcpServerSchema>;

export const agentSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  description: optional(z.string()),
  /** The agent's A2A base address; trimmed before use, empty means no endpoint. */
  publicUrl: optional(z.string()),
  status: optional(agentStatus),
  mcpServers: list(agentMcpServerSchema),
});
export type Agent = z.output<typeof agentSchema>;

/** The answer of `getAgent`; screens read `agent`. */
export const agentAnswerSchema = z.looseObject({
  agent: optional(agentSchema),
});
export type AgentAnswer = z.output<typeof agentAnswerSchema>;

/** The answer of `createAgent`; the caller reads the new agent's id. */
export const createAgentAnswerSchema = z.looseObject({
  agentId: optional(z.string()),
});
export type CreateAgentAnswer = z.output<typeof createAgentAnswerSchema>;
