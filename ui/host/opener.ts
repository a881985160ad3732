/**
 * Opening things with the system's default handlers.
 *
 * Wire format: opener.open_url {url} (only mailto:, tel:, http: and https: URLs),
 * opener.open_path {path} (a local path or file: URL, opened with its default application),
 * opener.reveal_item {path} (shows the item in the file manager). All answer null.
 *
 * Outside the desktop host: `openUrl` opens a new browser tab without opener or referrer; opening
 * and revealing local files do nothing.
 */
import { invoke, isDesktopHost } from './bridge';

export async function openUrl(url: string): Promise<void> {
  if (!isDesktopHost()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  await invoke('opener.open_url', { url });
}

export async function openPath(path: string): Promise<void> {
  if (!isDesktopHost()) return;
  await invoke('opener.open_path', { path });
}

export async function revealItem(path: string): Promise<void> {
  if (!isDesktopHost()) return;
  await invoke('opener.reveal_item', { path });
}
