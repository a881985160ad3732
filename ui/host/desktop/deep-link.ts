/**
 * URLs of the app's own scheme ("zentrova:") handed over by the operating system:
 * `deep_link.get_current` answers the list so far (empty before any), and the event
 * "deep-link://new-url" brings each new list.
 */
import type { HostCaller } from '../bridge';
import { APP_COMMANDS } from '../commands/app';
import type { DeepLinkFacility } from '../types';

export function deepLinkFacility(host: HostCaller): DeepLinkFacility {
  return {
    current: () => host.commands(APP_COMMANDS)('deep_link.get_current'),
    onNew: (handler) => host.listen('deep-link://new-url', handler),
  };
}
