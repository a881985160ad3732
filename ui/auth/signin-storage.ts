/**
 * Browser storage for the OpenID Connect client's pending sign-in records outside the desktop host:
 * they go to browser storage under the "zentrova-oidc::" prefix. (Inside the host they are kept in
 * the app store file through `StoreBackedStorage` of the storage layer.)
 */
import { MemoryStorage, type SyncStorage } from '../storage/sync-storage';

export const BROWSER_SIGNIN_PREFIX = 'zentrova-oidc::';

/**
 * A view of a browser storage that only sees keys under a prefix; `clear` removes only those, so
 * the rest of the origin's storage is left alone.
 */
export class PrefixedStorage implements SyncStorage {
  constructor(
    private readonly target: Storage,
    private readonly prefix: string = BROWSER_SIGNIN_PREFIX,
  ) {}

  private ownKeys(): string[] {
    const keys: string[] = [];
    for (let i = 0; i < this.target.length; i++) {
      const name = this.target.key(i);
      if (name !== null && name.startsWith(this.prefix)) keys.push(name.slice(this.prefix.length));
    }
    return keys;
  }
  get length(): number {
    return this.ownKeys().length;
  }
  getItem(key: string): string | null {
    return this.target.getItem(this.prefix + key);
  }
  setItem(key: string, value: string): void {
    this.target.setItem(this.prefix + key, value);
  }
  removeItem(key: string): void {
    this.target.removeItem(this.prefix + key);
  }
  clear(): void {
    for (const key of this.ownKeys()) this.target.removeItem(this.prefix + key);
  }
  key(index: number): string | null {
    return this.ownKeys()[index] ?? null;
  }
}

function usable(pick: () => Storage | undefined): Storage | undefined {
  try {
    const storage = pick();
    if (!storage) return undefined;
    // Storage can exist and still refuse writes (private modes, disabled cookies).
    const probe = `${BROWSER_SIGNIN_PREFIX}probe`;
    storage.setItem(probe, '1');
    storage.removeItem(probe);
    return storage;
  } catch {
    return undefined;
  }
}

/** Sign-in state storage outside the host: local storage, else session storage, else memory. */
export function createBrowserSignInStorage(): SyncStorage {
  const target =
    usable(() => (typeof window === 'undefined' ? undefined : window.localStorage)) ??
    usable(() => (typeof window === 'undefined' ? undefined : window.sessionStorage));
  return target ? new PrefixedStorage(target) : new MemoryStorage();
}
