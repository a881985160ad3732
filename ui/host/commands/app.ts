/**
 * The app's own commands (host: `bridge/own_commands.cpp`) and the links of the app's own scheme
 * it was opened with (`app/deep_links.cpp`).
 */
import { listOf, nil, str } from '../schema';
import { command, NO_ARGS } from './define';

export const APP_COMMANDS = {
  app_ready: command(NO_ARGS, nil),
  haptic_feedback: command(NO_ARGS, nil),
  'deep_link.get_current': command(NO_ARGS, listOf(str)),
};
