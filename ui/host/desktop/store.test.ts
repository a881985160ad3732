import { describe, expect, it } from 'vitest';
import { browserHost, createFakeHost } from '../testing/fake-host';
import type { JsonValue } from '../types';

/** A host store backed by a map, answering the store.* commands as the host does. */
function fakeStoreHost() {
  const files = new Map<string, Map<string, JsonValue>>();
  const of = (args: Record<string, unknown>) => {
    const store = files.get(args.path as string);
    if (!store) throw new Error(`Store ${String(args.path)} is not loaded`);
    return store;
  };
  return createFakeHost({
    'store.load': (a) => {
      if (!files.has(a.path as string)) files.set(a.path as string, new Map());
      return null;
    },
    'store.get': (a) =>
      of(a).has(a.key as string)
        ? { found: true, value: of(a).get(a.key as string) }
        : { found: false },
    'store.set': (a) => (of(a).set(a.key as string, a.value as JsonValue), null),
    'store.has': (a) => of(a).has(a.key as string),
    'store.delete': (a) => of(a).delete(a.key as string),
    'store.keys': (a) => [...of(a).keys()],
    'store.entries': (a) => [...of(a).entries()],
    'store.length': (a) => of(a).size,
    'store.save': () => null,
  });
}

describe('the store', () => {
  it('opens the named store with automatic saving on by default', async () => {
    const host = fakeStoreHost();
    await host.host.store.open('zentrova.app.json');
    await host.host.store.open('other.json', { autoSave: 250 });
    expect(host.calls).toEqual([
      { cmd: 'store.load', args: { path: 'zentrova.app.json', autoSave: true } },
      { cmd: 'store.load', args: { path: 'other.json', autoSave: 250 } },
    ]);
  });

  it('passes every operation to the host under the store name and maps the answers', async () => {
    const store = await fakeStoreHost().host.store.open('zentrova.app.json');
    expect(await store.get('zentrova.chats')).toBeUndefined();
    await store.set('zentrova.chats', '[]');
    await store.set('n', null);
    // A stored null is a value, not an absent key.
    expect(await store.get('n')).toBeNull();
    expect(await store.get('zentrova.chats')).toBe('[]');
    expect(await store.has('zentrova.chats')).toBe(true);
    expect(await store.keys()).toEqual(['zentrova.chats', 'n']);
    expect(await store.entries()).toEqual([
      ['zentrova.chats', '[]'],
      ['n', null],
    ]);
    expect(await store.delete('n')).toBe(true);
    expect(await store.delete('n')).toBe(false);
    expect(await store.length()).toBe(1);
    await expect(store.save()).resolves.toBeUndefined();
  });

  it('rejects with the host text when a command fails', async () => {
    const host = fakeStoreHost();
    host.handle({
      'store.set': () => {
        throw new Error('Could not save the store zentrova.app.json: No space left on device');
      },
    });
    const store = await host.host.store.open('zentrova.app.json');
    await expect(store.set('k', 'v')).rejects.toThrow('No space left on device');
  });

  it('is unavailable outside the desktop host', async () => {
    await expect(browserHost().store.open('zentrova.app.json')).rejects.toMatchObject({
      code: 'unavailable',
    });
  });
});
