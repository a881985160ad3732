/**
 * The host key-value store: named JSON files in the app's per-user data folder
 * (`$XDG_DATA_HOME/com.miravel.zentrova/<path>` on Linux).
 *
 * Every command takes `path`, the store's file name. `store.load {path, autoSave}` opens (or
 * creates in memory) the store, autoSave true = save 100 ms after the last change, a number = that
 * many ms, false = only on `save`; `store.get` answers {found, value}; `store.delete` whether the
 * key existed; `store.clear` and `store.reset` both empty it (this store has no defaults);
 * `store.reload` re-reads the file, dropping unsaved changes; `store.save` writes atomically now.
 */
import type { CommandCaller, HostCaller } from '../bridge';
import { STORE_COMMANDS } from '../commands/store';
import type { HostStore, JsonValue, StoreFacility } from '../types';

function openedStore(call: CommandCaller<typeof STORE_COMMANDS>, path: string): HostStore {
  return {
    path,
    async get<T extends JsonValue = JsonValue>(key: string) {
      const answer = await call('store.get', { path, key });
      // The store keeps what the page gave it; the caller names what it put there.
      return answer.found ? ((answer.value ?? null) as T) : undefined;
    },
    async set(key, value) {
      await call('store.set', { path, key, value });
    },
    has: (key) => call('store.has', { path, key }),
    delete: (key) => call('store.delete', { path, key }),
    async clear() {
      await call('store.clear', { path });
    },
    async reset() {
      await call('store.reset', { path });
    },
    keys: () => call('store.keys', { path }),
    values: () => call('store.values', { path }),
    entries: () => call('store.entries', { path }),
    length: () => call('store.length', { path }),
    async reload() {
      await call('store.reload', { path });
    },
    async save() {
      await call('store.save', { path });
    },
  };
}

export function storeFacility(host: HostCaller): StoreFacility {
  const call = host.commands(STORE_COMMANDS);
  return {
    async open(path, options = {}) {
      await call('store.load', { path, autoSave: options.autoSave ?? true });
      return openedStore(call, path);
    },
  };
}
