/**
 * The host's one-shot loopback receiver for the sign-in redirect.
 *
 * `begin` resolves once the receiver listens on the redirect URI's port (it rejects with the
 * host's Russian text for an unusable URI or a busy port). `state` is the state of the pending
 * authorization request: the receiver answers any other callback with a 400 and keeps waiting, so
 * another program on this machine can neither end the sign-in nor hand over a code of its own.
 * Exactly one event follows: "oauth-loopback-callback" with the full callback URL, or
 * "oauth-loopback-error" with a text. `cancel` ends the receiver this window started (a sign-in
 * the user gave up on) at once and without an event; it resolves also when none runs any more.
 */
import type { HostCaller } from '../bridge';
import { SIGN_IN_COMMANDS } from '../commands/sign-in';
import type { LoopbackFacility } from '../types';

/** The receiver's commands (loaded on demand: only a press of "sign in" needs them). */
export function loopbackCommands(host: HostCaller): Pick<LoopbackFacility, 'begin' | 'cancel'> {
  const call = host.commands(SIGN_IN_COMMANDS);
  return {
    async begin(redirectUri, state) {
      await call('oauth_begin_loopback', { redirectUri, state });
    },
    async cancel() {
      await call('oauth_cancel_loopback');
    },
  };
}
