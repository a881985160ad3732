/**
 * The operating system's per-user data protection, used for the token record.
 *
 * Inside the desktop host, `protect` encrypts the text with a per-user key (on Linux a random key
 * kept in the Secret Service, or a user-only key file when no Secret Service answers) and returns
 * printable Base64 text; `unprotect` reverses it and rejects when the value was changed, made by
 * another user or key, or is not a protected value at all.
 *
 * Wire format: `protection.protect {text} -> string`, `protection.unprotect {data} -> string`.
 * Outside the host both reject with `HostUnavailableError`: a plain browser has no protected store.
 */
import { invoke } from './bridge';

export function protect(text: string): Promise<string> {
  return invoke<string>('protection.protect', { text });
}

export function unprotect(data: string): Promise<string> {
  return invoke<string>('protection.unprotect', { data });
}
