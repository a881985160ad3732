/** Test support: a fake desktop host with a store file and a reversible stand-in for data protection. */
import { createFakeHost } from '../../host/testing/fake-host';
import type { JsonValue } from '../../host/types';
import { createStoreHandle, hostStoreOpener } from '../app-store';

/**
 * A host answering the store and protection commands from maps, like the desktop host does. `files`
 * is what the host holds in memory, `disk` what it has written: a copy taken at each "store.save"
 * (the host's own timed save is left out, as a kill before it would leave it out).
 */
export function fakeAppStoreHost() {
  const files = new Map<string, Map<string, JsonValue>>();
  const disk = new Map<string, Map<string, JsonValue>>();
  const file = (args: Record<string, unknown>) => {
    const store = files.get(args.path as string);
    if (!store) throw new Error(`Store ${String(args.path)} is not loaded`);
    return store;
  };
  const host = createFakeHost({
    'store.load': (a) => {
      if (!files.has(a.path as string)) files.set(a.path as string, new Map());
      return null;
    },
    'store.get': (a) =>
      file(a).has(a.key as string)
        ? { found: true, value: file(a).get(a.key as string) }
        : { found: false },
    'store.set': (a) => (file(a).set(a.key as string, a.value as JsonValue), null),
    'store.delete': (a) => file(a).delete(a.key as string),
    'store.save': (a) => (disk.set(a.path as string, new Map(file(a))), null),
    'protection.protect': (a) => `P:${btoa(String(a.text))}`,
    'protection.unprotect': (a) => {
      const data = String(a.data);
      if (!data.startsWith('P:')) throw new Error('The value is not protected data');
      return atob(data.slice(2));
    },
  });
  return {
    host,
    files,
    disk,
    value: (key: string) => files.get('zentrova.app.json')?.get(key),
    /** The value of `key` as the app store file on disk holds it. */
    saved: (key: string) => disk.get('zentrova.app.json')?.get(key),
    /** A store handle on `fileName` over this host, as the composition root makes it. */
    handle: (fileName = 'zentrova.app.json') =>
      createStoreHandle(fileName, hostStoreOpener(host.host.store)),
  };
}
