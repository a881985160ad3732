/**
 * The page's side of a failed host call: `HostError`, an Error that keeps the host's text as its
 * message (some texts are shown to the user as they are) and carries the command's name and the
 * failure's code beside it, so callers branch on the code and never on the words.
 */
import { HOST_ERROR_CODES } from './commands/error-codes';
import type { HostErrorCode, HostFailure } from './types';

export class HostError extends Error implements HostFailure {
  constructor(
    readonly command: string,
    readonly code: HostErrorCode,
    message: string,
  ) {
    super(message);
    // A cancelled call is an abort, like every other cancelled operation of the page.
    this.name = code === 'cancelled' ? 'AbortError' : 'HostError';
  }
}

const KNOWN_CODES: readonly string[] = HOST_ERROR_CODES;

/**
 * The rejection of the bridge's `invoke` as a `HostError`: the host's text unchanged, and its code
 * when it sent one the page knows ("failed" otherwise: a text without a code is still a failure).
 */
export function hostErrorOf(command: string, rejection: unknown): HostError {
  if (rejection instanceof HostError) return rejection;
  const message = rejection instanceof Error ? rejection.message : String(rejection);
  const code = (rejection as { code?: unknown } | null)?.code;
  return new HostError(
    command,
    typeof code === 'string' && KNOWN_CODES.includes(code) ? (code as HostErrorCode) : 'failed',
    message,
  );
}
