/**
 * The host's one-shot loopback receiver for the sign-in redirect.
 *
 * `beginLoopback` resolves once the receiver listens on the redirect URI's port (it rejects with
 * the host's Russian text for an unusable URI or a busy port). `state` is the state of the pending
 * authorization request: the receiver answers any other callback with a 400 and keeps waiting, so
 * another program on this machine can neither end the sign-in nor hand over a code of its own.
 * Exactly one event follows: "oauth-loopback-callback" with the full callback URL, or
 * "oauth-loopback-error" with a text.
 * `cancelLoopback` ends the receiver this window started (a sign-in the user gave up on) at once
 * and without an event; it resolves also when none runs any more.
 */
import { invoke, listen } from './bridge';

export const LOOPBACK_CALLBACK_EVENT = 'oauth-loopback-callback';
export const LOOPBACK_ERROR_EVENT = 'oauth-loopback-error';

export async function beginLoopback(redirectUri: string, state: string): Promise<void> {
  await invoke('oauth_begin_loopback', { redirectUri, state });
}

export async function cancelLoopback(): Promise<void> {
  await invoke('oauth_cancel_loopback', {});
}

export function onLoopbackCallback(handler: (callbackUrl: string) => void): () => void {
  return listen<string>(LOOPBACK_CALLBACK_EVENT, handler);
}

export function onLoopbackError(handler: (message: string) => void): () => void {
  return listen<string>(LOOPBACK_ERROR_EVENT, handler);
}
