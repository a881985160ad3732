import { afterEach, describe, expect, it, vi } from 'vitest';
import type { JsonValue } from '../host/types';
import { fakeAppStoreHost } from './testing/fake-app-store-host';
import {
  createStoreHandle,
  createStoreStorageAdapter,
  readStoreValue,
  type KeyValueStore,
  type StoreHandle,
} from './app-store';

afterEach(() => {
  vi.useRealTimers();
});

function handleOf(get: (key: string) => Promise<JsonValue | undefined>): StoreHandle {
  const store: KeyValueStore = { get, set: vi.fn(), delete: vi.fn() };
  return { getStore: async () => store };
}

describe('readStoreValue', () => {
  it('should return the value of the third attempt after about 400 ms when the store fails twice', async () => {
    vi.useFakeTimers();
    const get = vi
      .fn<(key: string) => Promise<JsonValue | undefined>>()
      .mockRejectedValueOnce(new Error('store not ready'))
      .mockRejectedValueOnce(new Error('store not ready'))
      .mockResolvedValueOnce('dark');
    let result: string | undefined | 'pending' = 'pending';
    void readStoreValue(handleOf(get), '@zentrova/theme-preference').then((v) => (result = v));

    await vi.advanceTimersByTimeAsync(399);
    expect(result).toBe('pending');
    expect(get).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toBe('dark');
    expect(get).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['a JSON number', 42],
    ['null', null],
    ['a missing key', undefined],
  ])('should return absent for %s without retrying', async (_name, stored) => {
    const get = vi.fn(async () => stored as JsonValue | undefined);
    expect(await readStoreValue(handleOf(get), 'k')).toBeUndefined();
    expect(get).toHaveBeenCalledTimes(1);
  });

  it('should give absent after three failing attempts', async () => {
    vi.useFakeTimers();
    const get = vi.fn(async () => {
      throw new Error('invoke failed');
    });
    const read = readStoreValue(handleOf(get), 'k');
    await vi.advanceTimersByTimeAsync(400);
    expect(await read).toBeUndefined();
    expect(get).toHaveBeenCalledTimes(3);
  });
});

describe('createStoreHandle', () => {
  it('should open lazily, initialise once, share the opened store and retry a failed open', async () => {
    const init = vi.fn(async () => {});
    const open = vi
      .fn()
      .mockRejectedValueOnce(new Error('host not ready'))
      .mockResolvedValue({ get: vi.fn(), set: vi.fn(), delete: vi.fn(), init });
    const handle = createStoreHandle('a.json', open);
    expect(open).not.toHaveBeenCalled();

    await expect(handle.getStore()).rejects.toThrow('host not ready');
    const first = await handle.getStore();
    expect(await handle.getStore()).toBe(first);
    expect(open).toHaveBeenCalledTimes(2);
    expect(init).toHaveBeenCalledTimes(1);
  });
});

describe('the store adapter on the host store', () => {
  it('should read absent values on first run and write through the adapter', async () => {
    const { host, value, handle } = fakeAppStoreHost();
    const adapter = createStoreStorageAdapter(handle('zentrova.app.json'));
    expect(await adapter.getItem('@zentrova/bold')).toBeNull();
    await adapter.setItem('@zentrova/bold', 'true');
    expect(value('@zentrova/bold')).toBe('true');
    expect(await adapter.getItem('@zentrova/bold')).toBe('true');
    expect(host.calls.filter((c) => c.cmd === 'store.load')).toEqual([
      { cmd: 'store.load', args: { path: 'zentrova.app.json', autoSave: true } },
    ]);
  });
});
