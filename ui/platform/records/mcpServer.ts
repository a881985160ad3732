import { z } from 'zod';
import type { McpServerStatus } from './enums';
import { map, optional } from './payload';

export const mcpServerSchema = z.looseObject({
  name: optional(z.string()),
  status: optional(z.string() as z.ZodType<McpServerStatus>),
  environmentOptions: optional(
    z.looseObject({
      /** Plain variables: the value itself, or an object carrying it as `defaultValue`. */
      rawEnvs: map(z.union([z.string(), z.looseObject({ defaultValue: optional(z.string()) })])),
      /** Variables bound to secrets: the secret's id and the id of the version in use. */
      secretEnvs: map(z.looseObject({ id: optional(z.string()), version: optional(z.string()) })),
    }),
  ),
});
export type McpServer = z.output<typeof mcpServerSchema>;

/** The answer of `getMcpServer`; the details view reads `mcpServer`. */
export const mcpServerAnswerSchema = z.looseObject({
  mcpServer: optional(mcpServerSchema),
});
export type McpServerAnswer = z.output<typeof mcpServerAnswerSchema>;
