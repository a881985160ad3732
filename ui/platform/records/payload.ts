import { z } from 'zod';

/**
 * Platform answers are checked where they arrive. A mismatch becomes one clear error naming the
 * operation and the first fields that did not fit, instead of a crash deep inside a screen.
 *
 * The schemas check the type of every field the program reads and keep every other field as it
 * came. Optional fields accept null as absent: the platform's gateway leaves out or nulls fields
 * with default values, and paged answers may leave out an empty list or a zero total.
 */
export class PlatformPayloadError extends Error {
  readonly operation: string;
  readonly issues: readonly string[];

  constructor(operation: string, issues: readonly string[]) {
    super(`${operation}: unexpected answer from the platform (${issues.join('; ')})`);
    this.name = 'PlatformPayloadError';
    this.operation = operation;
    this.issues = issues;
  }
}

function describeIssue(issue: z.core.$ZodIssue): string {
  const path = issue.path.map(String).join('.');
  return path === '' ? issue.message : `${path}: ${issue.message}`;
}

/** Parses an answer or throws `PlatformPayloadError` listing up to three problems. */
export function parsePayload<S extends z.ZodType>(
  operation: string,
  schema: S,
  data: unknown,
): z.output<S> {
  const result = schema.safeParse(data);
  if (result.success) return result.data;
  throw new PlatformPayloadError(operation, result.error.issues.slice(0, 3).map(describeIssue));
}

/** An optional field: absent and null both read as absent. */
export function optional<T extends z.ZodType>(schema: T) {
  return schema
    .nullish()
    .transform((value) => value ?? undefined)
    .optional();
}

/** An optional list: absent or null reads as empty. */
export function list<T extends z.ZodType>(item: T) {
  return z
    .array(item)
    .nullish()
    .transform((value) => value ?? []);
}

/** Where a dropped item is reported; tests replace it. */
export const droppedItemLog = {
  warn: (line: string) => console.warn(line),
};

/**
 * An optional list whose items are checked one by one: an item that does not fit is dropped with
 * one log line naming what it is and why, and the others are kept, so one bad record never turns
 * a whole page into an error. A value that is not a list at all still fails the answer.
 */
export function tolerantList<T extends z.ZodType>(what: string, item: T) {
  return z
    .array(z.unknown())
    .nullish()
    .transform((entries) => {
      const kept: z.output<T>[] = [];
      (entries ?? []).forEach((entry, index) => {
        const parsed = item.safeParse(entry);
        if (parsed.success) kept.push(parsed.data);
        else
          droppedItemLog.warn(
            `Dropped ${what} ${index} of the platform's answer: ${parsed.error.issues
              .slice(0, 3)
              .map(describeIssue)
              .join('; ')}`,
          );
      });
      return kept;
    });
}

/** An optional map from names to values: absent or null reads as empty. */
export function map<T extends z.ZodType>(value: T) {
  return z
    .record(z.string(), value)
    .nullish()
    .transform((entries) => entries ?? {});
}

/**
 * A count over all pages. The gateway writes 64-bit integers as decimal text, and leaves out a
 * zero count; both read as numbers here.
 */
export const total = z
  .union([z.number(), z.string().regex(/^\d+$/)])
  .nullish()
  .transform((value) => Number(value ?? 0));
