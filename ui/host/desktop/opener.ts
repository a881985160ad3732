/**
 * Opening things with the system's default handlers: `opener.open_url` (only mailto:, tel:, http:
 * and https: URLs), `opener.open_path` (a file the user picked, or its file: URL, with its default
 * application), `opener.reveal_item` (shows a picked file in the file manager).
 */
import type { HostCaller } from '../bridge';
import { OPENER_COMMANDS } from '../commands/opener';
import type { OpenerFacility } from '../types';

export function openerFacility(host: HostCaller): OpenerFacility {
  const call = host.commands(OPENER_COMMANDS);
  return {
    async openUrl(url) {
      await call('opener.open_url', { url });
    },
    async openPath(path) {
      await call('opener.open_path', { path });
    },
    async revealItem(path) {
      await call('opener.reveal_item', { path });
    },
  };
}
