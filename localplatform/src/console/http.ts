/**
 * Errors and input checks shared by the console services. Error answers follow the gateway's form
 * `{code, message, details}` with gRPC status codes, so a client sees what a real gateway sends.
 */
import type { NextFunction, Request, Response } from 'express';
import { z } from 'zod';

const GRPC_CODE: Record<number, number> = { 400: 3, 401: 16, 403: 7, 404: 5, 409: 6, 500: 13 };

export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const notFound = (what: string, id: string) => new HttpError(404, `${what} ${id} not found`);

function describe(error: z.ZodError): string {
  return error.issues
    .slice(0, 3)
    .map((issue) =>
      issue.path.length ? `${issue.path.join('.')}: ${issue.message}` : issue.message,
    )
    .join('; ');
}

/** The body checked against its schema, or a 400 naming the first faults. */
export function parseBody<T extends z.ZodType>(schema: T, body: unknown): z.infer<T> {
  if (body === undefined || body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw new HttpError(400, 'Request body must be a JSON object (Content-Type: application/json)');
  }
  const parsed = schema.safeParse(body);
  if (!parsed.success) throw new HttpError(400, `Invalid request body: ${describe(parsed.error)}`);
  return parsed.data;
}

/** Query parameters checked against their schema, or a 400 naming the first faults. */
export function parseQuery<T extends z.ZodType>(schema: T, query: unknown): z.infer<T> {
  const parsed = schema.safeParse(query);
  if (!parsed.success)
    throw new HttpError(400, `Invalid query parameters: ${describe(parsed.error)}`);
  return parsed.data;
}

/** A non-negative integer given as query text. */
const queryInt = (min: number, max: number) =>
  z
    .string()
    .regex(/^\d+$/, 'must be a whole number')
    .transform(Number)
    .pipe(z.number().int().min(min).max(max));

export const pagingQuery = {
  offset: queryInt(0, 1_000_000).default(0),
  limit: queryInt(1, 1000).default(20),
};

/** A query parameter that may be sent once or repeated. */
export const repeated = <T extends z.ZodType>(item: T) =>
  z
    .union([item, z.array(item)])
    .optional()
    .transform((value) => (value === undefined ? [] : Array.isArray(value) ? value : [value]));

export const nonBlank = z.string().refine((text) => text.trim() !== '', 'must not be blank');

export function page<T>(items: T[], offset: number, limit: number): T[] {
  return items.slice(offset, offset + limit);
}

export function matchesText(text: string, search: string | undefined): boolean {
  const needle = search?.trim().toLowerCase();
  return !needle || text.toLowerCase().includes(needle);
}

export function sendError(res: Response, status: number, message: string): void {
  res.status(status).json({ code: GRPC_CODE[status] ?? 2, message, details: [] });
}

/** Last handler of the console: turns every failure into the gateway's error answer. */
export function consoleErrorHandler(
  error: unknown,
  _req: Request,
  res: Response,
  _next: NextFunction,
): void {
  if (error instanceof HttpError) {
    sendError(res, error.status, error.message);
    return;
  }
  const bodyError = error as { type?: string; status?: number; message?: string };
  if (bodyError.type === 'entity.parse.failed') {
    sendError(res, 400, 'Request body is not valid JSON');
    return;
  }
  if (bodyError.type === 'entity.too.large') {
    sendError(res, 400, 'Request body is too large');
    return;
  }
  console.error('[console] unexpected failure:', error);
  sendError(res, 500, 'Internal error of the local platform');
}
