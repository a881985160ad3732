/**
 * The two records that the sign-in keeps in the app store file: the token record and the pending
 * sign-in state (a map of the OpenID Connect client's "oidc." records, which hold the PKCE code
 * verifier), both written protected by the operating system's per-user data protection (the
 * host's, handed in by the composition root).
 */
import type { ProtectionFacility } from '../host/types';
import { readStoreValue, type StoreHandle } from '../storage/app-store';

export const TOKENS_KEY = 'zentrova.auth.tokens';
export const SIGNIN_STATE_KEY = 'zentrova.oidc.signin-state';

export type StoredRecord = Record<string, unknown>;

export interface TokenPersistence {
  /** The stored record, or null when absent, not unprotectable or not valid JSON. Never throws. */
  load(): Promise<StoredRecord | null>;
  /** Stores the record protected, on disk when it resolves; null deletes it. Failures of the host
   * are passed on. */
  save(record: StoredRecord | null): Promise<void>;
}

export interface SignInStatePersistence {
  /** The stored map, or an empty one when absent or unreadable. Never throws. */
  load(): Promise<Record<string, string>>;
  save(state: Record<string, string>): Promise<void>;
}

function parseObject(text: string): StoredRecord | null {
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as StoredRecord)
      : null;
  } catch {
    return null;
  }
}

export function createTokenPersistence(
  handle: StoreHandle,
  { protect, unprotect }: ProtectionFacility,
  key: string = TOKENS_KEY,
): TokenPersistence {
  return {
    async load() {
      const stored = await readStoreValue(handle, key);
      if (stored === undefined) return null;
      // A record written before protection existed is plain JSON text; it is used as it is and
      // written protected at the next save. Protected values are Base64 and never parse as an object.
      const plain = parseObject(stored);
      if (plain) return plain;
      try {
        return parseObject(await unprotect(stored));
      } catch {
        return null;
      }
    },
    async save(record) {
      const store = await handle.getStore();
      if (record === null) {
        await store.delete(key);
      } else {
        // Protection failing is an error: the token record is never written in the clear.
        await store.set(key, await protect(JSON.stringify(record)));
      }
      // On disk before anything uses it: a refresh has just rotated the refresh token at the
      // provider, and a kill before the host's own save would leave only the old one, whose next
      // use ends the whole grant. A deleted record goes from the disk as surely.
      await store.save?.();
    },
  };
}

/** Outside the desktop host: the record lives in this page's memory only, never in browser storage. */
export function createMemoryTokenPersistence(): TokenPersistence {
  let text: string | null = null;
  return {
    async load() {
      return text === null ? null : parseObject(text);
    },
    async save(record) {
      text = record === null ? null : JSON.stringify(record);
    },
  };
}

export function createSignInStatePersistence(
  handle: StoreHandle,
  { protect, unprotect }: ProtectionFacility,
  key: string = SIGNIN_STATE_KEY,
): SignInStatePersistence {
  return {
    async load() {
      const stored = await readStoreValue(handle, key);
      if (stored === undefined) return {};
      // A map written before protection existed is plain JSON text, read as it is.
      let parsed = parseObject(stored);
      if (!parsed) {
        try {
          parsed = parseObject(await unprotect(stored));
        } catch {
          parsed = null;
        }
      }
      if (!parsed) return {};
      const state: Record<string, string> = {};
      for (const [name, value] of Object.entries(parsed)) {
        if (typeof value === 'string') state[name] = value;
      }
      return state;
    },
    async save(state) {
      const store = await handle.getStore();
      if (Object.keys(state).length === 0) {
        await store.delete(key);
        return;
      }
      // Protection failing is an error: the code verifier is never written in the clear.
      await store.set(key, await protect(JSON.stringify(state)));
    },
  };
}
