/**
 * Synchronous key-value storages over asynchronous backends.
 *
 * `StoreBackedStorage` keeps a map in memory and mirrors it to one key of the app store file (its
 * backend), so a caller that needs a synchronous storage (the OpenID Connect client's state store)
 * still gets its records back after a restart. `MemoryStorage` is the plain in-memory fallback.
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
