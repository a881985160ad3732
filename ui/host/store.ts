/**
 * Typed access to the host key-value store: named JSON files in the app's per-user data folder
 * (`$XDG_DATA_HOME/com.miravel.zentrova/<path>` on Linux).
 *
 * Wire format (host commands, every one takes `path`, the store's file name):
 *   store.load    {path, autoSave}  -> null        opens (or creates in memory) the store; autoSave
 *                                                  true = save 100 ms after the last change, a
 *                                                  number = that many ms, false = only on `save`
 *   store.get     {path, key}       -> {found: boolean, value: JSON}
 *   store.set     {path, key, value}-> null
 *   store.has     {path, key}       -> boolean
 *   store.delete  {path, key}       -> boolean     whether the key existed
 *   store.clear / store.reset {path}-> null        (reset = clear: this store has no defaults)
 *   store.keys / values / entries / length {path}
 *   store.reload  {path}            -> null        re-reads the file, dropping unsaved changes
 *   store.save    {path}            -> null        writes atomically now
 *
 * Outside the desktop host there is no store: `loadStore` rejects with `HostUnavailableError`, so
 * the caller chooses its own fallback (memory, local storage).
 */
import { HostUnavailableError, invoke, isDesktopHost } from './bridge';

export type JsonValue =
  null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface StoreOptions {
  /** true (default): save shortly after each change; a number: after that many ms; false: never. */
  autoSave?: boolean | number;
}

export interface HostStore {
  readonly path: string;
  /** The value under `key`, or undefined when the key is absent. */
  get<T extends JsonValue = JsonValue>(key: string): Promise<T | undefined>;
  set(key: string, value: JsonValue): Promise<void>;
  has(key: string): Promise<boolean>;
  /** Removes the key; resolves to whether it existed. */
  delete(key: string): Promise<boolean>;
  clear(): Promise<void>;
  reset(): Promise<void>;
  keys(): Promise<string[]>;
  values(): Promise<JsonValue[]>;
  entries(): Promise<[string, JsonValue][]>;
  length(): Promise<number>;
  /** Re-reads the file from disk, dropping changes not yet saved. */
  reload(): Promise<void>;
  /** Writes the file now (temporary file, fsync, rename). */
  save(): Promise<void>;
}

interface GetAnswer {
  found: boolean;
  value?: JsonValue;
}

class BridgeStore implements HostStore {
  constructor(readonly path: string) {}

  private call<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`store.${op}`, { path: this.path, ...args });
  }

  async get<T extends JsonValue = JsonValue>(key: string): Promise<T | undefined> {
    const answer = await this.call<GetAnswer>('get', { key });
    return answer.found ? (answer.value as T) : undefined;
  }
  async set(key: string, value: JsonValue): Promise<void> {
    await this.call('set', { key, value });
  }
  has(key: string): Promise<boolean> {
    return this.call<boolean>('has', { key });
  }
  delete(key: string): Promise<boolean> {
    return this.call<boolean>('delete', { key });
  }
  async clear(): Promise<void> {
    await this.call('clear');
  }
  async reset(): Promise<void> {
    await this.call('reset');
  }
  keys(): Promise<string[]> {
    return this.call<string[]>('keys');
  }
  values(): Promise<JsonValue[]> {
    return this.call<JsonValue[]>('values');
  }
  entries(): Promise<[string, JsonValue][]> {
    return this.call<[string, JsonValue][]>('entries');
  }
  length(): Promise<number> {
    return this.call<number>('length');
  }
  async reload(): Promise<void> {
    await this.call('reload');
  }
  async save(): Promise<void> {
    await this.call('save');
  }
}

/**
 * Opens the named store in the host (loading its file if it exists) and returns a handle.
 * Loading the same name twice gives handles onto the same host store.
 */
export async function loadStore(path: string, options: StoreOptions = {}): Promise<HostStore> {
  if (!isDesktopHost()) throw new HostUnavailableError('store.load');
  await invoke('store.load', { path, autoSave: options.autoSave ?? true });
  return new BridgeStore(path);
}
