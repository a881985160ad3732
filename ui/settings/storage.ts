/**
 * The storage every setting is read from and written to. The composition root chooses it: the app
 * store file inside the desktop host, the browser's local storage otherwise, and where there is
 * none a storage that finds nothing and keeps nothing. Screens read it from context.
 */
import { createContext, createElement, useContext, type ReactNode } from 'react';

/** A key-value storage of texts; reads and writes may be synchronous or asynchronous. */
export interface SettingsStorage {
  getItem(key: string): Promise<string | null> | string | null;
  setItem(key: string, value: string): Promise<void> | void;
}

export const emptySettingsStorage: SettingsStorage = {
  getItem: () => null,
  setItem: () => {},
};

/** The browser's local storage, or the empty storage where it is missing or disabled. */
export function browserSettingsStorage(): SettingsStorage {
  try {
    // Reading the property itself throws where storage is disabled by policy.
    const local = typeof window === 'undefined' ? undefined : window.localStorage;
    return local ?? emptySettingsStorage;
  } catch {
    return emptySettingsStorage;
  }
}

const SettingsStorageContext = createContext<SettingsStorage | null>(null);

export function SettingsStorageProvider({
  storage,
  children,
}: {
  storage: SettingsStorage;
  children: ReactNode;
}) {
  return createElement(SettingsStorageContext.Provider, { value: storage }, children);
}

export function useSettingsStorage(): SettingsStorage {
  const storage = useContext(SettingsStorageContext);
  if (!storage) {
    throw new Error(
      'The settings storage is missing: render this screen inside the app services provider',
    );
  }
  return storage;
}
