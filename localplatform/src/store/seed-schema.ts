/**
 * Shape of the seed file (`localplatform/seed/platform.json`). The file is checked against this
 * schema when the platform starts, so a typo in it stops the start with the path of the bad field.
 */
import { z } from 'zod';
import { AGENT_STATUSES, MCP_SERVER_STATUSES } from './statuses';

const id = z.string().min(1);

const envVarSpec = z.object({
  defaultValue: z.string(),
  isRequired: z.boolean(),
  description: z.string(),
});

export const environmentSpecSchema = z.object({
  rawEnvs: z.record(z.string(), envVarSpec),
  secretEnvs: z.record(z.string(), envVarSpec),
});

const seedUser = z.object({
  accountId: id,
  email: z.string().email(),
  /** The demo account's password; a setting of this stand-in, documented in the README. */
  password: z.string().min(1),
  givenName: z.string(),
  familyName: z.string(),
  /** Path of the picture under the platform origin. */
  picturePath: z.string().startsWith('/'),
});

const seedProject = z.object({ id, customerId: id, platform: z.string() });

const seedSecret = z.object({
  id,
  name: z.string(),
  primaryVersionId: id,
  description: z.string(),
});

const catalogMcpServer = z.object({
  id,
  name: z.string(),
  previewDescription: z.string(),
  exposedPorts: z.array(z.unknown()),
  environmentOptions: environmentSpecSchema,
  // The catalog may list a tool without a name.
  tools: z.array(z.object({ name: z.string().optional(), description: z.string() })),
});

const catalogAgent = z.object({
  id,
  name: z.string(),
  labelName: z.string(),
  previewDescription: z.string(),
  /** Path of a logo under the platform origin; the card shows the category art without one. */
  logoPath: z.string().startsWith('/').optional(),
  recommendedSystemPrompt: z.string(),
  exposedPorts: z.array(z.unknown()),
  environmentOptions: environmentSpecSchema,
  mcpServers: z.array(catalogMcpServer),
  /** The demo agent that answers for agents launched from this entry. */
  demoAgent: id,
});

const seedMcpServer = z.object({
  id,
  name: z.string(),
  description: z.string(),
  status: z.enum(MCP_SERVER_STATUSES),
  rawEnvs: z.record(z.string(), z.union([z.string(), z.object({ defaultValue: z.string() })])),
  secretEnvs: z.record(z.string(), z.object({ id, version: z.string() })),
  tools: z.array(z.string()),
});

/** An A2A agent address of this machine or elsewhere: an absolute http(s) URL. */
export const externalAgentUrlSchema = z
  .string()
  .url()
  .refine((url) => /^https?:\/\//i.test(url), 'must be an http:// or https:// URL');

const seedAgent = z
  .object({
    id,
    name: z.string(),
    description: z.string(),
    status: z.enum(AGENT_STATUSES),
    /** The demo agent (slug under `/agents/`) that answers for it ... */
    demoAgent: id.optional(),
    /** ... or, in its place, the public URL of an A2A agent that runs elsewhere. */
    publicUrl: externalAgentUrlSchema.optional(),
    marketplaceAgentId: z.string().optional(),
    createdDaysAgo: z.number().int().min(0),
    mcpServers: z.array(seedMcpServer),
  })
  .refine((agent) => (agent.demoAgent === undefined) !== (agent.publicUrl === undefined), {
    message: 'an agent needs exactly one of demoAgent and publicUrl',
  });

/**
 * When a seeded session was last changed, relative to the moment the platform starts, so that the
 * chat list always has entries for today, yesterday, earlier this year and last year.
 */
export const seedMomentSchema = z.discriminatedUnion('day', [
  z.object({ day: z.literal('today'), minutesAgo: z.number().int().min(0) }),
  z.object({ day: z.literal('yesterday'), hour: z.number().int().min(0).max(23) }),
  z.object({ day: z.literal('thisYear'), daysAgo: z.number().int().min(2) }),
  z.object({
    day: z.literal('lastYear'),
    month: z.number().int().min(1).max(12),
    date: z.number().int().min(1).max(28),
  }),
]);

/**
 * An anchor of a seeded chat: either fixed task ids (tasks the agents do not know), or a message
 * that the platform sends to the chat's agent when it starts, once and then again for each
 * regenerated version, so that the chat opens with real history.
 */
const seedAnchor = z.union([
  z.object({ taskId: id, regeneratedTasksId: z.array(id) }),
  z.object({ prompt: z.string().min(1), regenerations: z.number().int().min(0).max(5) }),
]);

const seedSession = z.object({
  id,
  name: z.string(),
  agentId: id,
  /** Null: a session the platform kept without any dates. */
  updated: seedMomentSchema.nullable(),
  messageAnchors: z.array(seedAnchor),
});

export const seedSchema = z.object({
  user: seedUser,
  project: seedProject,
  secrets: z.array(seedSecret),
  catalog: z.array(catalogAgent),
  agents: z.array(seedAgent),
  sessions: z.array(seedSession),
});

export type Seed = z.infer<typeof seedSchema>;
export type SeedUser = z.infer<typeof seedUser>;
export type SeedMoment = z.infer<typeof seedMomentSchema>;
export type SeedAnchor = z.infer<typeof seedAnchor>;
export type CatalogAgent = z.infer<typeof catalogAgent>;
export type CatalogMcpServer = z.infer<typeof catalogMcpServer>;
export type EnvironmentSpec = z.infer<typeof environmentSpecSchema>;
