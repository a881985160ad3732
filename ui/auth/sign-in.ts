/**
 * The sign-in road of the login screen: through the host's loopback receiver (the browser comes
 * back to a port of this machine), or by opening the authorization page. It loads with the first
 * press of "sign in" (`useLogin`), so the start-up script does not carry it.
 */
import { isLoopbackRedirectUri } from './config';
import type { AuthRuntime } from './service';

export const LOOPBACK_ALREADY_RUNNING_TEXT =
  'Вход уже запущен. Дождитесь открытия браузера; не нажимайте Login повторно.';
export const LOOPBACK_TIMEOUT_TEXT = 'OAuth: время ожидания (10 мин)';
export const LOOPBACK_WAIT_MS = 600_000;

/** Ends a sign-in the user gave up on; not a failure, so no text is shown for it. */
export class SignInCancelledError extends Error {
  override readonly name = 'SignInCancelledError';
  constructor() {
    super('The sign-in was cancelled.');
  }
}

function asError(error: unknown): Error {
  return error instanceof Error
    ? error
    : new Error(typeof error === 'string' ? error : JSON.stringify(error));
}

/** Ends the host's receiver; a host that cannot be asked has nothing to end that matters here. */
function endReceiver(runtime: AuthRuntime): void {
  runtime.loopback.cancel().catch((error: unknown) => {
    console.warn(`Could not end the sign-in receiver: ${asError(error).message}`);
  });
}

/**
 * The state of the authorization request: the receiver lets only the browser's return from this
 * request end the wait.
 */
function signInState(authorizationUrl: string): string {
  const state = new URL(authorizationUrl).searchParams.get('state');
  if (!state) throw new Error(`The sign-in request carries no state: ${authorizationUrl}`);
  return state;
}

/**
 * Waits for the host's loopback receiver to hand over the callback URL. Both subscriptions exist
 * before the receiver starts, so an answer cannot slip past; whatever ends the wait first (callback,
 * receiver error, the ten-minute timer, a cancel, a failure to start) cleans up exactly once. When
 * the wait ends on this side, the receiver is ended too; when it ends with the receiver's own
 * event, the receiver has already gone.
 */
function waitForLoopbackCallback(
  runtime: AuthRuntime,
  authorizationUrl: string,
  redirectUri: string,
  cancelled: Promise<never>,
): Promise<string> {
  return new Promise<string>((resolve, reject) => {
    let settled = false;
    const unsubscribers: (() => void)[] = [];
    const timers: ReturnType<typeof setTimeout>[] = [];
    const finish = (settle: () => void, stopReceiver = false) => {
      if (settled) return;
      settled = true;
      if (stopReceiver) endReceiver(runtime);
      for (const timer of timers) clearTimeout(timer);
      for (const unsubscribe of unsubscribers) {
        try {
          unsubscribe();
        } catch {
          // Removing a listener that is already gone changes nothing.
        }
      }
      settle();
    };
    unsubscribers.push(
      runtime.loopback.onCallback((url) => finish(() => resolve(url))),
      runtime.loopback.onError((text) => finish(() => reject(new Error(text)))),
    );
    timers.push(
      setTimeout(
        () => finish(() => reject(new Error(LOOPBACK_TIMEOUT_TEXT)), true),
        LOOPBACK_WAIT_MS,
      ),
    );
    cancelled.catch((error: unknown) => finish(() => reject(asError(error)), true));
    (async () => {
      await runtime.loopback.begin(redirectUri, signInState(authorizationUrl));
      // Cancelled while the receiver started: its end is already on the way; no browser opens.
      if (settled) return;
      await runtime.openInSystemBrowser(authorizationUrl);
    })().catch((error: unknown) => finish(() => reject(asError(error)), true));
  });
}

/**
 * Sends a blank tab of this page's origin to `url` through a link of its own document with the
 * "no-referrer" policy, so the authorization page never learns the address the sign-in began on.
 */
function navigateWithoutReferrer(tab: Window, url: string): void {
  const page = tab.document;
  const link = page.createElement('a');
  link.href = url;
  link.rel = 'noreferrer';
  link.referrerPolicy = 'no-referrer';
  page.body.appendChild(link);
  link.click();
}

/** The sign-in: through the host's loopback receiver, or by opening the authorization page. */
export async function signIn(runtime: AuthRuntime): Promise<{ external: true }> {
  const service = await runtime.getService();
  const inHost = runtime.inDesktopHost;
  const redirectUri = runtime.config.redirectUri;
  if (inHost && isLoopbackRedirectUri(redirectUri)) {
    if (runtime.running.loopback) throw new Error(LOOPBACK_ALREADY_RUNNING_TEXT);
    runtime.running.loopback = true;
    // Cancelling works from the press on: while the provider is asked and while the browser is.
    const cancelled = new Promise<never>((_resolve, reject) => {
      runtime.running.cancelLoopback = () => reject(new SignInCancelledError());
    });
    cancelled.catch(() => {});
    try {
      const { authorizationUrl } = await Promise.race([service.prepareLogin(), cancelled]);
      const callbackUrl = await waitForLoopbackCallback(
        runtime,
        authorizationUrl,
        redirectUri.trim(),
        cancelled,
      );
      await service.completeLogin(callbackUrl, { skipHydrateSignInStateBeforeSignin: true });
      return { external: true };
    } finally {
      runtime.running.cancelLoopback = undefined;
      runtime.running.loopback = false;
    }
  }

  const { authorizationUrl } = await service.prepareLogin();
  if (inHost) {
    await runtime.openInSystemBrowser(authorizationUrl);
  } else {
    // "noopener" and "noreferrer" would make window.open return null even when the tab opened, so
    // the tab opens blank, its opener link is cut by hand and it goes on by itself; null then
    // really means no tab, and the page itself goes there.
    const tab = window.open('about:blank', '_blank');
    if (tab) {
      tab.opener = null;
      navigateWithoutReferrer(tab, authorizationUrl);
    } else window.location.assign(authorizationUrl);
  }
  return { external: true };
}
