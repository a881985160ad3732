/**
 * The desktop host: every facility over the bridge object that the host's page script defines,
 * each command checked against the command table (`createHostCaller`).
 *
 * What the start needs (the store, data protection, the window, deep links, the app's own
 * commands, and every event subscription, which must exist at once) and the opener are here; the
 * rest loads with its first call (`./on-demand.ts`), so its code stays out of the start-up script.
 */
import { createHostCaller, type HostBridge } from '../bridge';
import type { Host } from '../types';
import { appCommands } from './app';
import { deepLinkFacility } from './deep-link';
import { loopbackEvents, notificationEvents } from './events';
import type { OnDemandFacilities } from './on-demand';
import { openerFacility } from './opener';
import { protectionFacility } from './protection';
import { storeFacility } from './store';
import { windowAtStart } from './window-start';

/**
 * `present`'s members, and methods (all asynchronous) that forward to the object `load` gives,
 * which loads at the first call. It is no thenable and has no other members.
 */
function onFirstCall<F extends object, P extends object>(
  load: () => Promise<F>,
  present: P,
): F & P {
  return new Proxy(present as F & P, {
    get: (target, method) => {
      if (method in target) return target[method as keyof P];
      if (typeof method !== 'string' || method === 'then') return undefined;
      return async (...args: unknown[]) =>
        ((await load())[method as keyof F] as (...given: unknown[]) => unknown)(...args);
    },
  });
}

export function createDesktopHost(bridge: HostBridge): Host {
  const host = createHostCaller(bridge);
  let loading: Promise<OnDemandFacilities> | undefined;
  // Loaded once; a failed load (the chunk could not be read) is tried again by the next call.
  const onDemand = () => {
    if (!loading) {
      const attempt = import('./on-demand').then((module) => module.onDemandFacilities(host));
      loading = attempt;
      attempt.catch(() => {
        if (loading === attempt) loading = undefined;
      });
    }
    return loading;
  };
  const later = <K extends keyof OnDemandFacilities, P extends object = object>(
    key: K,
    present = {} as P,
  ) => onFirstCall(() => onDemand().then((facilities) => facilities[key]), present);
  return {
    kind: 'desktop',
    app: later('app', appCommands(host)),
    store: storeFacility(host),
    protection: protectionFacility(host),
    http: later('http'),
    dialog: later('dialog'),
    // At once: a link opens in the press that asks for it.
    opener: openerFacility(host),
    files: later('files'),
    window: later('window', windowAtStart(host)),
    deepLinks: deepLinkFacility(host),
    loopback: later('loopback', loopbackEvents(host)),
    notifications: later('notifications', notificationEvents(host)),
  };
}
