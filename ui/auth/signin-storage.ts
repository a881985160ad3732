/**
 * Synchronous storages for the OpenID Connect client's pending sign-in records.
 *
 * Inside the desktop host the records are mirrored to one key of the app store file by
 * `StoreBackedStorage`, so a sign-in prepared before a restart can still be completed after it.
 * Outside the host they go to browser storage under the "zentrova-oidc::" prefix.
 */

export interface StorageBackend {
  load(): Promise<Record<string, string>>;
  save(data: Record<string, string>): Promise<void>;
}

/** The synchronous storage shape that the OpenID Connect client's state store accepts. */
export interface SyncStorage {
  readonly length: number;
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
  clear(): void;
  key(index: number): string | null;
}

const SAVE_DELAY_MS = 50;

export class StoreBackedStorage implements SyncStorage {
  data = new Map<string, string>();
  saveTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(readonly backend: StorageBackend) {}

  /** Replaces the in-memory map with what the backend holds. */
  async hydrate(): Promise<void> {
    // Changes not yet written are newer than the file; write them first so reloading keeps them.
    if (this.saveTimer !== null) {
      try {
        await this.flush();
      } catch {
        // Same as a failed debounced save: the in-memory state is replaced below anyway.
      }
    }
    const loaded = await this.backend.load();
    this.data = new Map(Object.entries(loaded ?? {}));
  }

  get length(): number {
    return this.data.size;
  }

  getItem(key: string): string | null {
    return this.data.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.data.set(key, String(value));
    this.scheduleSave();
  }

  removeItem(key: string): void {
    this.data.delete(key);
    this.scheduleSave();
  }

  clear(): void {
    this.data.clear();
    this.scheduleSave();
  }

  key(index: number): string | null {
    return [...this.data.keys()][index] ?? null;
  }

  private snapshot(): Record<string, string> {
    return Object.fromEntries(this.data);
  }

  private cancelSave(): void {
    if (this.saveTimer !== null) {
      clearTimeout(this.saveTimer);
      this.saveTimer = null;
    }
  }

  /** Coalesces changes: only the state 50 ms after the last change is written. */
  scheduleSave(): void {
    this.cancelSave();
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      this.backend.save(this.snapshot()).catch(() => {
        // A lost debounced save is repaired by the next change or flush.
      });
    }, SAVE_DELAY_MS);
  }

  /** Writes the current state now and waits for it; failures reach the caller. */
  async flush(): Promise<void> {
    this.cancelSave();
    await this.backend.save(this.snapshot());
  }
}

/** A plain in-memory storage: the last fallback when the browser offers no storage. */
export class MemoryStorage implements SyncStorage {
  private readonly data = new Map<string, string>();
  get length(): number {
    return this.data.size;
  }
  getItem(key: string): string | null {
    return this.data.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.data.set(key, String(value));
  }
  removeItem(key: string): void {
    this.data.delete(key);
  }
  clear(): void {
    this.data.clear();
  }
  key(index: number): string | null {
    return [...this.data.keys()][index] ?? null;
  }
}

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
