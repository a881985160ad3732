/**
 * The app's own commands: `app_ready` (the host closes the splash window and shows the main one)
 * and `haptic_feedback` (desktops have no tactile feedback; the command exists so the UI can ask
 * on every platform).
 */
import type { HostCaller } from '../bridge';
import { APP_COMMANDS } from '../commands/app';
import type { AppFacility } from '../types';

export function appCommands(host: HostCaller): Pick<AppFacility, 'ready' | 'hapticFeedback'> {
  const call = host.commands(APP_COMMANDS);
  return {
    async ready() {
      await call('app_ready');
    },
    async hapticFeedback() {
      await call('haptic_feedback');
    },
  };
}
