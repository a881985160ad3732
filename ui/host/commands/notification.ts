/** Desktop notifications (host: `components/notification_commands.cpp`). */
import { nil, obj, str } from '../schema';
import { command } from './define';

export const NOTIFICATION_COMMANDS = {
  // Desktop notifications activate the main window, so only its page may show them.
  'notification.show': command(obj({ title: str, body: str, path: str }), nil, ['main']),
};
