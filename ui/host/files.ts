/**
 * Local files through the host's own command `read_file_base64` {path, offset?, length?} -> the
 * file's bytes (or the part asked for) as standard Base64 text; failures reject with the host's
 * text (missing file, not readable, too large, ...).
 *
 * A file is read in parts of `READ_PART_BYTES`: each answer is then small enough that taking it
 * in does not hold the page (a 20 MB file in one answer held it for hundreds of milliseconds). The
 * part size is divisible by 3, so the parts' texts join into the text of the whole file.
 *
 * Outside the desktop host there are no local files: `readFileBase64` answers null.
 */
import { invoke, isDesktopHost } from './bridge';

export const READ_PART_BYTES = 3 * 512 * 1024;

/** Base64 characters of a full part. A full part has no padding (its length is divisible by 3), so
 * a shorter answer, or one that ends in padding, is the file's last part. */
const FULL_PART_CHARACTERS = (READ_PART_BYTES / 3) * 4;

export async function readFileBase64(path: string): Promise<string | null> {
  if (!isDesktopHost()) return null;
  const parts: string[] = [];
  for (let offset = 0; ; offset += READ_PART_BYTES) {
    const part = await invoke<string>('read_file_base64', {
      path,
      offset,
      length: READ_PART_BYTES,
    });
    parts.push(part);
    if (part.length < FULL_PART_CHARACTERS || part.endsWith('=')) return parts.join('');
  }
}
