/**
 * URLs of the app's own scheme ("zentrova:") handed over by the operating system.
 *
 * Wire format: deep_link.get_current -> string[] (empty before any); event "deep-link://new-url"
 * with the new list. Outside the desktop host there are none and nothing arrives.
 */
import { invoke, isDesktopHost, listen } from './bridge';

export const DEEP_LINK_EVENT = 'deep-link://new-url';

export async function getCurrentDeepLinks(): Promise<string[]> {
  if (!isDesktopHost()) return [];
  const urls = await invoke<string[] | null>('deep_link.get_current');
  return Array.isArray(urls) ? urls : [];
}

/** Calls `handler` with the URL list of each new deep link; returns the unsubscribe. */
export function onDeepLink(handler: (urls: string[]) => void): () => void {
  return listen<string[]>(DEEP_LINK_EVENT, handler);
}
