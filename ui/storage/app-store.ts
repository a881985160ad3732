/**
 * Access to the app store file: the one JSON file, held by the host key-value store, in which the
 * UI keeps everything that survives a restart (tokens, pending sign-in state, chats, settings).
 * Every value the UI writes there is a JSON string; structured values are JSON text inside it.
 *
 * Reads never throw: a store that cannot be opened or read yields "absent". Writes pass the host
 * store's failure on to the caller, who decides whether it matters. How a file is opened comes in
 * from the composition root (the host's store facility), so this layer never reaches the host.
 */
import type { JsonValue, StoreFacility } from '../host/types';

export const APP_STORE_FILE = 'zentrova.app.json';

/** The part of the host store this layer uses; `init` runs once when a store offers it. */
export interface KeyValueStore {
  get(key: string): Promise<JsonValue | undefined>;
  set(key: string, value: JsonValue): Promise<void>;
  delete(key: string): Promise<boolean>;
  init?(): Promise<void>;
  /**
   * Writes the file now and resolves once it is on disk (the host otherwise writes it a moment
   * after the last change); a store without a file has none.
   */
  save?(): Promise<void>;
}

export interface StoreHandle {
  /** Opens the file on first use (automatic saving on) and returns the same store afterwards. */
  getStore(): Promise<KeyValueStore>;
}

export type StoreOpener = (fileName: string) => Promise<KeyValueStore>;

/** Opens store files through the host's store facility, with automatic saving on. */
export function hostStoreOpener(store: StoreFacility): StoreOpener {
  return (fileName) => store.open(fileName, { autoSave: true });
}

/**
 * A handle on `fileName` that opens the file with `open` on first use. The composition root makes
 * one per file and hands it to every user of that file, so they share one opened store.
 */
export function createStoreHandle(fileName: string, open: StoreOpener): StoreHandle {
  let opened: Promise<KeyValueStore> | undefined;
  return {
    getStore() {
      if (!opened) {
        const attempt = (async () => {
          const store = await open(fileName);
          if (typeof store.init === 'function') await store.init();
          return store;
        })();
        opened = attempt;
        // A failed open is forgotten so that the next access tries again: early in start-up the
        // host store may not answer yet.
        attempt.catch(() => {
          if (opened === attempt) opened = undefined;
        });
      }
      return opened;
    },
  };
}

const READ_DELAYS_MS = [0, 100, 300] as const;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Reads `key` as a string. Up to three attempts, 0, 100 and 300 ms apart, because the host store
 * can fail while the app is still starting. A read that succeeds is final, even when the key is
 * missing or holds something other than a string (both give undefined).
 */
export async function readStoreValue(
  handle: StoreHandle,
  key: string,
): Promise<string | undefined> {
  for (const delay of READ_DELAYS_MS) {
    if (delay > 0) await sleep(delay);
    let value: JsonValue | undefined;
    try {
      const store = await handle.getStore();
      value = await store.get(key);
    } catch {
      continue;
    }
    return typeof value === 'string' ? value : undefined;
  }
  return undefined;
}

/** A storage with asynchronous string reads and writes over one store file. */
export interface StoreStorageAdapter {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
}

/** String reads and writes over the store behind `handle` (reads retried as `readStoreValue`). */
export function createStoreStorageAdapter(handle: StoreHandle): StoreStorageAdapter {
  return {
    async getItem(key) {
      return (await readStoreValue(handle, key)) ?? null;
    },
    async setItem(key, value) {
      const store = await handle.getStore();
      await store.set(key, value);
    },
  };
}
