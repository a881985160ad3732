import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { JsonValue } from '../host/store';
import { removeFakeHost } from '../host/fake-host';
import { fakeAppStoreHost } from './testing/fake-app-store-host';
import {
  createStoreStorageAdapter,
  getStoreHandle,
  readStoreValue,
  resetStoreHandlesForTests,
  type KeyValueStore,
  type StoreHandle,
} from './app-store';
import { createSignInStatePersistence, createTokenPersistence } from './persistence';

beforeEach(resetStoreHandlesForTests);
afterEach(() => {
  removeFakeHost();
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

describe('getStoreHandle', () => {
  it('should share one handle per file, open lazily, initialise once and retry a failed open', async () => {
    const init = vi.fn(async () => {});
    const open = vi
      .fn()
      .mockRejectedValueOnce(new Error('host not ready'))
      .mockResolvedValue({ get: vi.fn(), set: vi.fn(), delete: vi.fn(), init });
    const handle = getStoreHandle('a.json', open);
    expect(getStoreHandle('a.json')).toBe(handle);
    expect(open).not.toHaveBeenCalled();

    await expect(handle.getStore()).rejects.toThrow('host not ready');
    const first = await handle.getStore();
    expect(await handle.getStore()).toBe(first);
    expect(open).toHaveBeenCalledTimes(2);
    expect(init).toHaveBeenCalledTimes(1);
  });
});

describe('access layer on the host store', () => {
  it('should read absent values on first run and write through the adapter', async () => {
    const { host, value } = fakeAppStoreHost();
    const adapter = createStoreStorageAdapter('zentrova.app.json');
    expect(await adapter.getItem('@zentrova/bold')).toBeNull();
    await adapter.setItem('@zentrova/bold', 'true');
    expect(value('@zentrova/bold')).toBe('true');
    expect(await adapter.getItem('@zentrova/bold')).toBe('true');
    expect(host.calls.filter((c) => c.cmd === 'store.load')).toEqual([
      { cmd: 'store.load', args: { path: 'zentrova.app.json', autoSave: true } },
    ]);
    expect(await createTokenPersistence().load()).toBeNull();
    expect(await createSignInStatePersistence().load()).toEqual({});
  });

  it('should write the token record protected, with no token text in the file', async () => {
    const { value } = fakeAppStoreHost();
    const tokens = createTokenPersistence();
    const record = {
      accessToken: 'secret-access-token',
      refreshToken: 'secret-refresh',
      expiresAt: 1,
    };
    await tokens.save(record);
    const stored = value('zentrova.auth.tokens');
    expect(typeof stored).toBe('string');
    expect(stored).not.toContain('secret');
    expect(await tokens.load()).toEqual(record);

    await tokens.save(null);
    expect(value('zentrova.auth.tokens')).toBeUndefined();
  });

  it('should read a plain JSON record as it is and protect it at the next save', async () => {
    const { files, value } = fakeAppStoreHost();
    files.set(
      'zentrova.app.json',
      new Map([['zentrova.auth.tokens', '{"accessToken":"plain-at"}']]),
    );
    const tokens = createTokenPersistence();
    const loaded = await tokens.load();
    expect(loaded).toEqual({ accessToken: 'plain-at' });
    await tokens.save(loaded);
    expect(value('zentrova.auth.tokens')).toMatch(/^P:/);
  });

  it.each([
    ['not valid JSON', 'not json {'],
    ['protected text that is not JSON', `P:${btoa('garbage')}`],
    ['a JSON list', '[1,2]'],
  ])('should load a token value that is %s as signed out', async (_name, stored) => {
    const { files } = fakeAppStoreHost();
    files.set('zentrova.app.json', new Map([['zentrova.auth.tokens', stored]]));
    expect(await createTokenPersistence().load()).toBeNull();
  });

  it('should never write the token record in the clear when protection fails', async () => {
    const { host, value } = fakeAppStoreHost();
    host.handle({
      'protection.protect': () => {
        throw new Error('No key for data protection');
      },
    });
    await expect(createTokenPersistence().save({ accessToken: 'at' })).rejects.toThrow(
      'No key for data protection',
    );
    expect(value('zentrova.auth.tokens')).toBeUndefined();
  });

  it('should keep the sign-in state as JSON text and read broken text as empty', async () => {
    const { files, value } = fakeAppStoreHost();
    const state = createSignInStatePersistence();
    await state.save({ 'oidc.abc': '{"code_verifier":"v"}' });
    expect(value('zentrova.oidc.signin-state')).toBe(
      '{"oidc.abc":"{\\"code_verifier\\":\\"v\\"}"}',
    );
    expect(await state.load()).toEqual({ 'oidc.abc': '{"code_verifier":"v"}' });

    files.get('zentrova.app.json')!.set('zentrova.oidc.signin-state', '{broken');
    expect(await state.load()).toEqual({});
  });
});
