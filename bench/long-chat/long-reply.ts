/**
 * What the long-chat benchmark and its on-demand split share: how the driven host is told to paint
 * as a user's host does on this machine, and how the long reply is asked for in the open chat.
 */
import { readdirSync } from 'node:fs';
import { LONG_ANSWER } from '../../localplatform/src/agents/scripts';
import type { DesktopUser } from '../../tests/e2e/lib/desktop-user';
import type { HostSession } from '../../tests/e2e/lib/host';

/** Whether the machine has a GPU render node, as the host checks it. */
export function hasRenderNode(): boolean {
  try {
    return readdirSync('/dev/dri').some((name) => /^renderD\d+$/.test(name));
  } catch {
    return false;
  }
}

/**
 * The environment that makes a host under the web driver paint as a user's host does here: the
 * user's host paints without compositing where there is no render node, while the driven host
 * keeps the engine's default (the driver's screenshots need it).
 */
export function paintingAsUsersHost(): Record<string, string> {
  return hasRenderNode() ? {} : { WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
}

/** Types the request for a reply of `length` characters into the open chat and sends it. */
export async function askForLongReply(host: HostSession, length: number, waitMs: number) {
  await host.waitFor(
    `const field = document.querySelector('textarea.chat-input-field');
     if (!field || field.readOnly) return false;
     const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
     setter.call(field, ${JSON.stringify(LONG_ANSWER.request(length))});
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return true;`,
    waitMs,
  );
  await host.waitFor(
    `const button = document.querySelector('button[aria-label="Отправить"]');
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    waitMs,
  );
}

/** Starts the user's host and signs in unless it already shows the signed-in frame. */
export async function startSignedIn(user: DesktopUser, waitMs: number): Promise<HostSession> {
  const host = await user.start();
  const where = await host.waitFor<string>(
    `return document.querySelector('[data-testid="main-layout"]') ? 'main'
       : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
    waitMs,
  );
  if (where === 'login') await user.signIn(host, waitMs);
  return host;
}
