/**
 * The one place where UI code touches the desktop host's bridge.
 *
 * Inside the host, a script injected at document start (top frame of app pages only) defines a
 * frozen `window.__ZENTROVA_HOST__`:
 *   invoke(cmd, args)  -> Promise resolving to the command's JSON answer, rejecting with an Error
 *                         whose message is the host's error text ("Command x not found", ...) and
 *                         whose `code` is one of the host's error codes
 *   listen(event, fn)  -> unsubscribe function; fn receives the event payload (any JSON value)
 * The host delivers events by calling the script's private dispatcher, so pages never see raw
 * message-handler plumbing. Outside the host (a plain browser, tests) the object is absent.
 *
 * `createHostCaller` puts the command table between the page and that object: a call takes only a
 * command of the table with its arguments, a reply of another shape than the table's is an error
 * naming the command, and an event payload of another shape is dropped with a warning.
 */
import type { ArgsIn, CommandSection, ReplyIn } from './commands/define';
import { eventSchema, type EventName, type PayloadOf } from './commands/events';
import { HostError, hostErrorOf } from './errors';
import { fits, mismatch, type Schema } from './schema';
import type { Unsubscribe } from './types';

export type HostEventHandler<T = unknown> = (payload: T) => void;

export interface HostBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: HostEventHandler): () => void;
}

declare global {
  interface Window {
    __ZENTROVA_HOST__?: HostBridge;
  }
}

/** The desktop host's bridge object, when this page runs inside the desktop host. */
export function findBridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__ZENTROVA_HOST__;
}

/** Arguments are optional for commands whose arguments are all optional. */
type ArgsParam<S extends CommandSection, N extends keyof S> =
  Record<never, never> extends ArgsIn<S, N> ? [args?: ArgsIn<S, N>] : [args: ArgsIn<S, N>];

/** Calls the commands of one part of the command table, as the table types them. */
export type CommandCaller<S extends CommandSection> = <N extends keyof S & string>(
  name: N,
  ...args: ArgsParam<S, N>
) => Promise<ReplyIn<S, N>>;

/** Host commands and events, checked against the command table. */
export interface HostCaller {
  /**
   * A caller of the commands of `section` (a facility's part of the table). A call rejects with a
   * `HostError`: the host's text, its code and the command's name.
   */
  commands<S extends CommandSection>(section: S): CommandCaller<S>;
  /** Subscribes to an event; payloads that do not fit the table are dropped. */
  listen<E extends EventName>(event: E, handler: (payload: PayloadOf<E>) => void): Unsubscribe;
}

export function createHostCaller(bridge: HostBridge): HostCaller {
  return {
    commands<S extends CommandSection>(section: S): CommandCaller<S> {
      return async (name, ...[args]) => {
        let reply: unknown;
        try {
          reply = await bridge.invoke(name, (args ?? {}) as Record<string, unknown>);
        } catch (error) {
          throw hostErrorOf(name, error);
        }
        // The entry's static type, which the compiler cannot follow through a generic name.
        const schema = section[name]!.reply as Schema<ReplyIn<S, typeof name>>;
        if (fits(schema, reply)) return reply;
        throw new HostError(
          name,
          'invalid_reply',
          `The host's reply to ${name} does not fit the command: ${mismatch(schema, reply, 'the reply')}`,
        );
      };
    },
    listen<E extends EventName>(event: E, handler: (payload: PayloadOf<E>) => void) {
      const schema: Schema<PayloadOf<E>> = eventSchema(event);
      return bridge.listen(event, (payload) => {
        if (fits(schema, payload)) handler(payload);
        else console.warn(`[host] ${event} ignored: ${mismatch(schema, payload, 'its payload')}`);
      });
    },
  };
}
