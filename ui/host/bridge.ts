/**
 * The one place where UI code touches the desktop host.
 *
 * Inside the host, a script injected at document start (top frame of app pages only) defines a
 * frozen `window.__ZENTROVA_HOST__`:
 *   invoke(cmd, args)  -> Promise resolving to the command's JSON answer, rejecting with an Error
 *                         whose message is the host's error text ("Command x not found", ...)
 *   listen(event, fn)  -> unsubscribe function; fn receives the event payload (any JSON value)
 * The host delivers events by calling the script's private dispatcher, so pages never see raw
 * message-handler plumbing. Outside the host (a plain browser, tests) the object is absent.
 */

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

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__ZENTROVA_HOST__;
}

/** True when this page runs inside the desktop host (the bridge object is present). */
export function isDesktopHost(): boolean {
  return bridge() !== undefined;
}

/** Thrown by `invoke` outside the host, so callers can tell "no host" from a host failure. */
export class HostUnavailableError extends Error {
  constructor(cmd: string) {
    super(`Host command "${cmd}" is not available outside the desktop app`);
    this.name = 'HostUnavailableError';
  }
}

/** Calls a host command. Rejections carry the host's own error text as `message`. */
export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const host = bridge();
  if (!host) throw new HostUnavailableError(cmd);
  try {
    return (await host.invoke(cmd, args)) as T;
  } catch (error) {
    // WebKit rejects with an Error whose message may carry a prefix; keep the host text intact.
    throw error instanceof Error ? error : new Error(String(error));
  }
}

/** Subscribes to a host event; outside the host nothing ever arrives. Returns the unsubscribe. */
export function listen<T = unknown>(event: string, handler: HostEventHandler<T>): () => void {
  const host = bridge();
  if (!host) return () => {};
  return host.listen(event, handler as HostEventHandler);
}
