/**
 * The host's events that the facilities hand on: subscriptions exist at once (a listener must be in
 * place before what it waits for can happen), so these are part of the start-up script while the
 * commands beside them load on demand.
 *
 * "oauth-loopback-callback" / "oauth-loopback-error": the end of the sign-in receiver's wait (the
 * callback URL, or a text); "notification-activated" {path}: the user activated a notification.
 */
import type { HostCaller } from '../bridge';
import type { LoopbackFacility, NotificationFacility } from '../types';

export function loopbackEvents(host: HostCaller): Pick<LoopbackFacility, 'onCallback' | 'onError'> {
  return {
    onCallback: (handler) => host.listen('oauth-loopback-callback', handler),
    onError: (handler) =>
      host.listen('oauth-loopback-error', (payload) =>
        handler(typeof payload === 'string' ? payload : JSON.stringify(payload)),
      ),
  };
}

export function notificationEvents(host: HostCaller): Pick<NotificationFacility, 'onActivated'> {
  return {
    onActivated: (handler) =>
      host.listen('notification-activated', (payload) => handler(payload.path)),
  };
}
