/**
 * The desktop host's facilities that no start needs, in one chunk that loads with the first call of
 * any of them: the HTTP client (the platform's clients load with their first request too), file
 * reads and dialogs (which wait for the user), the sign-in receiver's commands (a
 * press of "sign in"), showing a notification, the window's queries and actions but the one the
 * start asks, and the app's and the system's facts.
 */
import type { HostCaller } from '../bridge';
import { dialogFacility } from './dialog';
import { filesFacility } from './files';
import { httpFacility } from './http';
import { loopbackCommands } from './loopback';
import { notificationCommands } from './notification';
import { systemFacts } from './system';
import { windowCommands } from './window';

export function onDemandFacilities(host: HostCaller) {
  return {
    app: systemFacts(host),
    http: httpFacility(host),
    files: filesFacility(host),
    dialog: dialogFacility(host),
    window: windowCommands(host),
    loopback: loopbackCommands(host),
    notifications: notificationCommands(host),
  };
}

export type OnDemandFacilities = ReturnType<typeof onDemandFacilities>;
