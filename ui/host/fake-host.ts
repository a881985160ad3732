/**
 * A stand-in for the desktop host's bridge object, for unit tests of code that calls the host.
 * `installFakeHost` puts a `window.__ZENTROVA_HOST__` in place whose commands are answered by the
 * given handlers (a missing handler rejects like the host does: "Command <name> not found") and
 * whose events can be fired with `emit`. Call `uninstall` (or `removeFakeHost`) after the test.
 */
import type { HostBridge, HostEventHandler } from './bridge';

export type FakeCommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  /** Every invoke in order: command name and arguments. */
  readonly calls: { cmd: string; args: Record<string, unknown> }[];
  /** Replaces or adds command handlers. */
  handle(handlers: Record<string, FakeCommandHandler>): void;
  /** Delivers an event to the listeners of `event`. */
  emit(event: string, payload: unknown): void;
  /** Number of live listeners of `event`. */
  listenerCount(event: string): number;
  uninstall(): void;
}

export function installFakeHost(handlers: Record<string, FakeCommandHandler> = {}): FakeHost {
  const table = new Map(Object.entries(handlers));
  const listeners = new Map<string, Set<HostEventHandler>>();
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const bridge: HostBridge = {
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      const handler = table.get(cmd);
      if (!handler) throw new Error(`Command ${cmd} not found`);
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
  window.__ZENTROVA_HOST__ = bridge;
  return {
    calls,
    handle(more) {
      for (const [name, fn] of Object.entries(more)) table.set(name, fn);
    },
    emit(event, payload) {
      for (const fn of [...(listeners.get(event) ?? [])]) fn(payload);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    uninstall: removeFakeHost,
  };
}

export function removeFakeHost(): void {
  delete window.__ZENTROVA_HOST__;
}
