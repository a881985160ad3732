import { z } from 'zod';
import { list, map, optional, tolerantList, total } from './payload';

/** One variable of a catalog entry. */
export const environmentVariableSpecSchema = z.looseObject({
  defaultValue: optional(z.string()),
  isRequired: optional(z.boolean()),
  description: optional(z.string()),
});
export type EnvironmentVariableSpec = z.output<typeof environmentVariableSpecSchema>;

/** The variables of a catalog entry: plain values and values taken from secrets. */
export const environmentSpecSchema = z.looseObject({
  rawEnvs: map(environmentVariableSpecSchema),
  secretEnvs: map(environmentVariableSpecSchema),
});
export type EnvironmentSpec = z.output<typeof environmentSpecSchema>;

const emptyEnvironment = (): EnvironmentSpec => ({ rawEnvs: {}, secretEnvs: {} });

export const catalogListItemSchema = z.looseObject({
  id: optional(z.string()),
  name: optional(z.string()),
  /** Display title; the name is shown when it is empty. */
  labelName: optional(z.string()),
  previewDescription: optional(z.string()),
  zentrovaLogoUri: optional(z.string()),
});
export type CatalogListItem = z.output<typeof catalogListItemSchema>;

export const catalogPageSchema = z.looseObject({
  // An entry without an id cannot be opened or launched: it is dropped with a log line.
  data: tolerantList('catalog agent', catalogListItemSchema.extend({ id: z.string() })),
  total,
});
export type CatalogPage = z.output<typeof catalogPageSchema>;

export const catalogMcpServerSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  previewDescription: optional(z.string()),
  exposedPorts: list(z.unknown()),
  environmentOptions: optional(environmentSpecSchema).transform(
    (value) => value ?? emptyEnvironment(),
  ),
  tools: list(z.looseObject({ name: optional(z.string()) })),
});
export type CatalogMcpServer = z.output<typeof catalogMcpServerSchema>;

export const predefinedAgentSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  labelName: optional(z.string()),
  previewDescription: optional(z.string()),
  recommendedSystemPrompt: optional(z.string()),
  exposedPorts: list(z.unknown()),
  environmentOptions: optional(environmentSpecSchema).transform(
    (value) => value ?? emptyEnvironment(),
  ),
  mcpServers: list(catalogMcpServerSchema),
});
export type PredefinedAgent = z.output<typeof predefinedAgentSchema>;

export const catalogAgentAnswerSchema = z.looseObject({
  predefinedAgent: optional(predefinedAgentSchema),
});
