/**
 * Desktop notifications: `notification.show {title, body, path}`, title 1 to 200 characters, body
 * up to 2 000, path an app route of up to 2 048 characters starting with a single "/". A later
 * notification with the same path replaces the earlier one. Activating one brings the main window
 * forward and sends "notification-activated" {path} to the pages.
 */
import type { HostCaller } from '../bridge';
import { NOTIFICATION_COMMANDS } from '../commands/notification';
import type { NotificationFacility } from '../types';

/** Showing a notification (loaded on demand, with the first one). */
export function notificationCommands(host: HostCaller): Pick<NotificationFacility, 'show'> {
  return {
    async show(notification) {
      await host.commands(NOTIFICATION_COMMANDS)('notification.show', { ...notification });
      return true;
    },
  };
}
