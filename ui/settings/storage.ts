/**
 * The slot through which every setting is read and written. Inside the desktop host the root
 * layout fills it at start with the app store adapter, so the settings land in the app store file;
 * until then, and in a plain browser, the browser's local storage serves, and where there is none a
 * storage that finds nothing and keeps nothing.
 */

/** A key-value storage of texts; reads and writes may be synchronous or asynchronous. */
export interface SettingsStorage {
  getItem(key: string): Promise<string | null> | string | null;
  setItem(key: string, value: string): Promise<void> | void;
}

let boundStorage: SettingsStorage | undefined;

/** Binds the settings to `storage` (once at start-up); undefined returns to the browser fallback. */
export async function setSettingsStorage(storage: SettingsStorage | undefined): Promise<void> {
  boundStorage = storage;
}

const emptyStorage: SettingsStorage = {
  getItem: () => null,
  setItem: () => {},
};

function browserStorage(): SettingsStorage | undefined {
  try {
    // Reading the property itself throws where storage is disabled by policy.
    return typeof window === 'undefined' ? undefined : (window.localStorage ?? undefined);
  } catch {
    return undefined;
  }
}

/** The storage the settings use right now. */
export function settingsStorage(): SettingsStorage {
  return boundStorage ?? browserStorage() ?? emptyStorage;
}
