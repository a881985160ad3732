/**
 * Readable texts for what can go wrong while talking to an agent. The SDK's own messages are kept
 * (they name the HTTP status or the JSON-RPC error); only failures that would otherwise reach the
 * user as a bare parser or socket message get a sentence around them.
 */

export const NO_CLOSING_EVENT = 'The connection to the agent ended before the answer was complete.';

export function describeExchangeError(error: unknown): string {
  if (error instanceof SyntaxError) {
    return `The agent sent data that could not be read: ${error.message}`;
  }
  const message = error instanceof Error ? error.message : String(error ?? '');
  if (/^(terminated|fetch failed|network ?error|failed to fetch|load failed)/i.test(message)) {
    const cause = (error as { cause?: { message?: unknown } }).cause?.message;
    return `The connection to the agent failed${typeof cause === 'string' && cause !== '' ? ` (${cause})` : ''}: ${message}`;
  }
  return message;
}
