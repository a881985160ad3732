import { z } from 'zod';
import { optional, tolerantList } from './payload';

export const secretSchema = z.looseObject({
  id: z.string(),
  name: optional(z.string()),
  /** The secret's primary version; its id is what a variable binds to. */
  primary: optional(z.looseObject({ id: optional(z.string()) })),
});
export type Secret = z.output<typeof secretSchema>;

export const secretsAnswerSchema = z.looseObject({
  secrets: tolerantList('secret', secretSchema),
});
