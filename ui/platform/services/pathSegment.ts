/**
 * Ids inside platform paths. Ids come from the platform's answers and from agents (a task id is
 * whatever the agent reported), so an id must never change which resource a request addresses: one
 * that holds "/", "\", "?" or "#", or that is "." or "..", is refused before any request, and every
 * other id is percent-encoded as one path segment.
 */

const SEPARATORS = /[/\\?#]/;

/** An id that cannot be one path segment, with the operation and what the id names. */
export class UnsafeIdError extends Error {
  constructor(operation: string, what: string, id: string) {
    const shown = id.length > 80 ? `${id.slice(0, 80)}…` : id;
    super(
      `${operation}: the ${what} "${shown}" cannot be part of a request address (an id may not be empty, hold "/", "\\", "?" or "#", or be "." or ".."); nothing was sent`,
    );
    this.name = 'UnsafeIdError';
  }
}

/** `id` as one percent-encoded path segment; throws `UnsafeIdError` for an id that is not one. */
export function pathSegment(operation: string, what: string, id: unknown): string {
  if (typeof id !== 'string' || id === '' || id === '.' || id === '..' || SEPARATORS.test(id)) {
    throw new UnsafeIdError(operation, what, String(id));
  }
  return encodeURIComponent(id);
}
