import type { HostErrorCode } from '../types';

/**
 * The codes the host sends beside an error text. The page adds two of its own: `unavailable`
 * (there is no desktop host) and `invalid_reply` (see `HostErrorCode`).
 */
export const HOST_ERROR_CODES = [
  'failed',
  'not_found',
  'not_permitted',
  'invalid_args',
  'not_picked',
  'too_large',
  'timed_out',
  'cancelled',
  'io',
  'network',
] as const satisfies readonly HostErrorCode[];
