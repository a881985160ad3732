/**
 * The table of host commands: every command the desktop host answers, with the arguments it takes,
 * the reply it gives and the windows that may call it (one file per facility, as the host keeps
 * its `components/*_commands.cpp`); the events it sends (`./events.ts`); and the closed set of
 * error codes that travel beside its error texts (`./error-codes.ts`).
 *
 * This is the one place these are written down. The page's calls are checked against it: by the
 * compiler (a facility's caller takes only the names and argument shapes of its part of the
 * table), where a reply arrives (a reply of another shape is an `invalid_reply` error naming the
 * command), and in tests (the fake host refuses what the table does not hold). The host is checked
 * against it by its test `command_table_test`, which reads the table as JSON (written by
 * `scripts/host-command-table.ts`) and compares it with the commands the host registers: the same
 * names, the same argument keys with their types and whether each is required, the same windows
 * holding the grant, and the same error codes. A command added on one side only fails that test.
 *
 * Each facility of the page imports only its own part, so the parts of facilities that load later
 * (the HTTP client, dialogs, file reads) are not in the start-up script.
 */
import type { TypeOf } from '../schema';
import { APP_COMMANDS } from './app';
import { DIALOG_COMMANDS } from './dialog';
import { FILE_COMMANDS } from './files';
import { HTTP_COMMANDS } from './http';
import { NOTIFICATION_COMMANDS } from './notification';
import { OPENER_COMMANDS } from './opener';
import { SIGN_IN_COMMANDS } from './sign-in';
import { STORE_COMMANDS } from './store';
import { SYSTEM_COMMANDS } from './system';
import { WINDOW_COMMANDS } from './window';

export const HOST_COMMANDS = {
  ...APP_COMMANDS,
  ...SIGN_IN_COMMANDS,
  ...FILE_COMMANDS,
  ...STORE_COMMANDS,
  ...HTTP_COMMANDS,
  ...DIALOG_COMMANDS,
  ...OPENER_COMMANDS,
  ...NOTIFICATION_COMMANDS,
  ...WINDOW_COMMANDS,
  ...SYSTEM_COMMANDS,
};

type Commands = typeof HOST_COMMANDS;
export type CommandName = keyof Commands;
export type ArgsOf<N extends CommandName> = TypeOf<Commands[N]['args']>;
export type ReplyOf<N extends CommandName> = TypeOf<Commands[N]['reply']>;

export { HOST_ERROR_CODES } from './error-codes';
export { HOST_EVENTS, type EventName, type PayloadOf } from './events';
export type { CommandSpec, WindowLabel } from './define';
