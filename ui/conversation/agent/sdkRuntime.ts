/**
 * The A2A SDK's client converts file and data parts with Node's `Buffer` (`Buffer.isBuffer` on
 * every data part, `Buffer.from(..., "base64")` for file bytes), which a web view does not have.
 * The standard `buffer` package provides it; it is installed on first use of the client, not when
 * this module is imported, and never over an existing one (Node, tests).
 */
import { Buffer as BufferPolyfill } from 'buffer';

export function ensureSdkRuntime(): void {
  const scope = globalThis as { Buffer?: unknown };
  if (scope.Buffer === undefined) scope.Buffer = BufferPolyfill;
}
