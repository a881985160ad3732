/**
 * The operating system's per-user data protection, used for the token record: `protect` encrypts
 * the text with a per-user key (on Linux a random key kept in the Secret Service, or a user-only
 * key file when no Secret Service answers) and returns printable Base64 text; `unprotect` reverses
 * it and rejects when the value was changed, made by another user or key, or is not a protected
 * value at all.
 */
import type { HostCaller } from '../bridge';
import { STORE_COMMANDS } from '../commands/store';
import type { ProtectionFacility } from '../types';

export function protectionFacility(host: HostCaller): ProtectionFacility {
  const call = host.commands(STORE_COMMANDS);
  return {
    protect: (text) => call('protection.protect', { text }),
    unprotect: (data) => call('protection.unprotect', { data }),
  };
}
