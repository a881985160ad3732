import { afterEach, describe, expect, it, vi } from 'vitest';
import { StoreBackedStorage, type StorageBackend } from './sync-storage';

afterEach(() => {
  vi.useRealTimers();
});

function backendWith(initial: Record<string, string> = {}) {
  const saved: Record<string, string>[] = [];
  const backend: StorageBackend & { saved: typeof saved } = {
    saved,
    load: vi.fn(async () => ({ ...initial })),
    save: vi.fn(async (data: Record<string, string>) => {
      saved.push(data);
    }),
  };
  return backend;
}

describe('StoreBackedStorage', () => {
  it('should coalesce three changes within 50 ms into one save holding all of them', async () => {
    vi.useFakeTimers();
    const backend = backendWith();
    const storage = new StoreBackedStorage(backend);
    storage.setItem('oidc.a', '1');
    await vi.advanceTimersByTimeAsync(20);
    storage.setItem('oidc.b', '2');
    await vi.advanceTimersByTimeAsync(20);
    storage.setItem('oidc.c', '3');
    await vi.advanceTimersByTimeAsync(49);
    expect(backend.save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(backend.saved).toEqual([{ 'oidc.a': '1', 'oidc.b': '2', 'oidc.c': '3' }]);
    expect(storage.saveTimer).toBeNull();
  });

  it('should save at once on flush, cancel the pending save and pass a flush failure on', async () => {
    vi.useFakeTimers();
    const backend = backendWith();
    const storage = new StoreBackedStorage(backend);
    storage.setItem('oidc.a', '1');
    await storage.flush();
    expect(backend.saved).toEqual([{ 'oidc.a': '1' }]);
    await vi.advanceTimersByTimeAsync(100);
    expect(backend.save).toHaveBeenCalledTimes(1);

    vi.mocked(backend.save).mockRejectedValue(new Error('disk full'));
    storage.removeItem('oidc.a');
    await vi.advanceTimersByTimeAsync(50); // a failing debounced save is swallowed
    await expect(storage.flush()).rejects.toThrow('disk full');
  });

  it('should hydrate from the backend and behave as a storage', async () => {
    const storage = new StoreBackedStorage(backendWith({ 'oidc.x': 'X', 'oidc.y': 'Y' }));
    expect(storage.length).toBe(0);
    await storage.hydrate();
    expect(storage.length).toBe(2);
    expect(storage.key(1)).toBe('oidc.y');
    expect(storage.key(5)).toBeNull();
    expect(storage.getItem('oidc.x')).toBe('X');
    storage.clear();
    expect(storage.getItem('oidc.x')).toBeNull();
  });

  it('should write pending changes before hydrating so they are not lost', async () => {
    vi.useFakeTimers();
    let disk: Record<string, string> = {};
    const storage = new StoreBackedStorage({
      load: async () => ({ ...disk }),
      save: async (data) => {
        disk = data;
      },
    });
    storage.setItem('oidc.new', 'v');
    await storage.hydrate();
    expect(storage.getItem('oidc.new')).toBe('v');
  });
});
