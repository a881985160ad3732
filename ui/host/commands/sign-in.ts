/** The sign-in's loopback receiver of the browser's redirect (host: `bridge/own_commands.cpp`). */
import { nil, obj, str } from '../schema';
import { command, NO_ARGS } from './define';

export const SIGN_IN_COMMANDS = {
  oauth_begin_loopback: command(obj({ redirectUri: str, state: str }), nil),
  oauth_cancel_loopback: command(NO_ARGS, nil),
};
