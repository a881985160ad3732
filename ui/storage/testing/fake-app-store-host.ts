/** Test support: a fake desktop host with a store file and a reversible stand-in for data protection. */
import { createFakeHost } from '../../host/testing/fake-host';
import type { JsonValue } from '../../host/types';
import { createStoreHandle, hostStoreOpener } from '../app-store';

/** A host answering the store and protection commands from maps, like the desktop host does. */
export function fakeAppStoreHost() {
  const files = new Map<string, Map<string, JsonValue>>();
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
    value: (key: string) => files.get('zentrova.app.json')?.get(key),
    /** A store handle on `fileName` over this host, as the composition root makes it. */
    handle: (fileName = 'zentrova.app.json') =>
      createStoreHandle(fileName, hostStoreOpener(host.host.store)),
  };
}
