/**
 * Local files through the host's own command `read_file_base64` {path} -> the file's bytes as
 * standard Base64 text; failures reject with the host's text (missing file, not readable, ...).
 *
 * Outside the desktop host there are no local files: `readFileBase64` answers null.
 */
import { invoke, isDesktopHost } from './bridge';

export async function readFileBase64(path: string): Promise<string | null> {
  if (!isDesktopHost()) return null;
  return invoke<string>('read_file_base64', { path });
}
