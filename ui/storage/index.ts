// The app store file: the store handle, string reads with retries, and storages built on it.
export {
  APP_STORE_FILE,
  createStoreHandle,
  createStoreStorageAdapter,
  hostStoreOpener,
  readStoreValue,
} from './app-store';
export type { KeyValueStore, StoreHandle, StoreOpener, StoreStorageAdapter } from './app-store';
export { MemoryStorage, StoreBackedStorage } from './sync-storage';
export type { StorageBackend, SyncStorage } from './sync-storage';
