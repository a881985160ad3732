/**
 * Readable texts for what can go wrong while talking to an agent. The SDK's own messages are kept
 * where they say what happened (they name the HTTP status or the JSON-RPC error); a bare parser or
 * socket message gets a sentence around it, and an error that says nothing useful (the SDK's
 * "An unexpected error occurred." for a refused JSON-RPC call) is replaced by the HTTP status the
 * agent answered, which the exchange's fetch observed.
 */
import type { FetchLike } from '../agent/authorizingFetch';

export const NO_CLOSING_EVENT = 'The connection to the agent ended before the answer was complete.';

const UNINFORMATIVE = new Set(['', 'An unexpected error occurred.']);

export interface FailedResponse {
  url: string;
  status: number;
  statusText: string;
}

/** A fetch that remembers the last response of the exchange that was not a success. */
export function observeFailures(fetchImpl: FetchLike): {
  fetch: FetchLike;
  lastFailure(): FailedResponse | undefined;
} {
  let failure: FailedResponse | undefined;
  return {
    fetch: async (input, init) => {
      const response = await fetchImpl(input, init);
      if (!response.ok) {
        failure = { url: String(input), status: response.status, statusText: response.statusText };
      }
      return response;
    },
    lastFailure: () => failure,
  };
}

function statusText(failure: FailedResponse): string {
  const reason =
    failure.status === 401
      ? ': the agent did not accept the sign-in; sign in again'
      : failure.status === 403
        ? ': the agent refused access'
        : '';
  const label = failure.statusText ? ` ${failure.statusText}` : '';
  return `The agent answered HTTP ${failure.status}${label}${reason}`;
}

export function describeExchangeError(error: unknown, failure?: FailedResponse): string {
  const message = error instanceof Error ? error.message : String(error ?? '');
  if (UNINFORMATIVE.has(message.trim()) && failure) return statusText(failure);
  if (
    error instanceof SyntaxError ||
    /^(Failed to parse SSE|Unknown v0\.3 stream event)/.test(message)
  ) {
    return `The agent sent data that could not be read: ${message}`;
  }
  if (/^(terminated|fetch failed|network ?error|failed to fetch|load failed)/i.test(message)) {
    const cause = (error as { cause?: { message?: unknown } }).cause?.message;
    const detail = typeof cause === 'string' && cause !== '' ? ` (${cause})` : '';
    return `The connection to the agent failed${detail}: ${message}`;
  }
  return message;
}
