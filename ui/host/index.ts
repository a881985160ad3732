/**
 * The host of this page, for the composition root (`ui/shell/root`, the only importer of this
 * folder besides tests): `detectHost` looks once for the desktop host's bridge and gives the
 * desktop host over it, or the plain browser's host. Everything below the root gets the `Host`
 * object (or the facilities it needs) handed down and sees only `ui/host/types`.
 */
import { findBridge } from './bridge';
import { createDesktopHost } from './desktop';
import type { Host } from './types';

export type { Host } from './types';

/**
 * The desktop host when this page runs inside it (its bridge object is present), else the plain
 * browser's: the one place that asks which host the page runs in. The browser's host loads only
 * when needed, so the desktop app's start-up script does not carry it.
 */
export async function detectHost(): Promise<Host> {
  const bridge = findBridge();
  if (bridge) return createDesktopHost(bridge);
  const { createBrowserHost } = await import('./browser');
  return createBrowserHost();
}
