/**
 * Test support: a desktop host whose bridge answers from handlers in memory. `createFakeHost`
 * gives the real desktop `Host` (`host`, to hand to the code under test as the composition root
 * would) over a fake bridge: its commands are answered by the given handlers, its events fired
 * with `emit`, and every call recorded. Nothing is put on `window`: a test passes the host in.
 *
 * The fake holds the page to the command table as the host does: a command the table does not
 * list, or arguments of another shape than the table's, are refused (and recorded), so a call the
 * page makes that the host would not take fails the test. A command without a handler answers
 * like the host does for an unknown one ("Command <name> not found"). A handler that throws
 * rejects the call with its message and, when made with `hostFailure`, its code.
 */
import type { HostBridge, HostEventHandler } from '../bridge';
import { createBrowserHost } from '../browser';
import { HOST_COMMANDS, type CommandName } from '../commands';
import { createDesktopHost } from '../desktop';
import { READ_PART_BYTES } from '../desktop/files';
import { mismatch } from '../schema';
import type { Host, HostErrorCode } from '../types';

export type FakeCommandHandler = (args: Record<string, unknown>) => unknown;
export type FakeHandlers = Partial<Record<CommandName, FakeCommandHandler>>;

export interface FakeHost {
  /** The desktop host over the fake bridge. */
  readonly host: Host;
  /** The fake bridge itself, as the host's page script would define it. */
  readonly bridge: HostBridge;
  /** Every invoke in order: command name and arguments. */
  readonly calls: { cmd: string; args: Record<string, unknown> }[];
  /** Replaces or adds command handlers. */
  handle(handlers: FakeHandlers): void;
  /** Delivers an event to the listeners of `event`. */
  emit(event: string, payload: unknown): void;
  /** Number of live listeners of `event`. */
  listenerCount(event: string): number;
}

/** An error as the host sends it: its text, and its code beside it. */
export function hostFailure(code: HostErrorCode, message: string): Error {
  return Object.assign(new Error(message), { code });
}

function isCommand(name: string): name is CommandName {
  return Object.hasOwn(HOST_COMMANDS, name);
}

export function createFakeHost(handlers: FakeHandlers = {}): FakeHost {
  const table = new Map<string, FakeCommandHandler>(
    Object.entries(handlers).filter((entry): entry is [string, FakeCommandHandler] => !!entry[1]),
  );
  const listeners = new Map<string, Set<HostEventHandler>>();
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const bridge: HostBridge = {
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      if (!isCommand(cmd)) {
        throw hostFailure('not_found', `Command ${cmd} not found (it is not in the command table)`);
      }
      const { args: schema } = HOST_COMMANDS[cmd];
      const unknownKey = Object.keys(args).find((key) => !Object.hasOwn(schema.fields, key));
      const wrong =
        mismatch(schema, args, 'the arguments') ??
        (unknownKey && `the arguments carry ${unknownKey}, which the command does not take`);
      if (wrong) {
        throw hostFailure('invalid_args', `The page called ${cmd} against the table: ${wrong}`);
      }
      const handler = table.get(cmd);
      if (!handler) throw hostFailure('not_found', `Command ${cmd} not found`);
      return handler(args);
    },
    listen(event, fn) {
      const set = listeners.get(event) ?? new Set();
      set.add(fn);
      listeners.set(event, set);
      return () => {
        set.delete(fn);
      };
    },
  };
  return {
    host: createDesktopHost(bridge),
    bridge,
    calls,
    handle(more) {
      for (const [name, fn] of Object.entries(more)) if (fn) table.set(name, fn);
    },
    emit(event, payload) {
      for (const fn of [...(listeners.get(event) ?? [])]) fn(payload);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
  };
}

/** The plain browser's host, for tests of what the page does outside the desktop app. */
export const browserHost = createBrowserHost;

export { READ_PART_BYTES };
