/**
 * Local files through the host's own command `read_file_base64` {path, offset?, length?} -> the
 * file's bytes (or the part asked for) as standard Base64 text; failures reject with the host's
 * text (missing file, not readable, too large, ...).
 *
 * A file is read in parts of `READ_PART_BYTES` and handed on as those parts, never joined into one
 * text here: a 20 MB file is a 27 MB text, and every step that touches all of it at once holds the
 * page. The part size is divisible by 3, so each part is the Base64 of its own bytes (no padding
 * but at the end of the file) and the parts, one after the other, are the text of the whole file.
 *
 * The first part is asked for alone (most files fit in it); once it comes back full, up to
 * `READS_IN_FLIGHT` parts are asked for at a time, so that the host reads and encodes the next
 * parts while the answers of the earlier ones travel to the page. The host answers them in the
 * order asked. Measured on a 20 MB file in the host: one part at a time took 17–20 ms per MiB
 * whatever the size from 768 KiB to 3 MiB (slower below: 35–52 ms per MiB at 48–192 KiB, the cost
 * of each call); four at a time, 384 KiB parts took 10 ms per MiB with the page never held longer
 * than 14 ms. Reads past the end of the file answer an empty text.
 */
import type { HostCaller } from '../bridge';
import { FILE_COMMANDS } from '../commands/files';
import type { FilesFacility } from '../types';

export const READ_PART_BYTES = 3 * 128 * 1024;
export const READS_IN_FLIGHT = 4;

/** Base64 characters of a full part. A full part has no padding (its length is divisible by 3), so
 * a shorter answer, or one that ends in padding, is the file's last part. */
const FULL_PART_CHARACTERS = (READ_PART_BYTES / 3) * 4;

function isLastPart(part: string): boolean {
  return part.length < FULL_PART_CHARACTERS || part.endsWith('=');
}

export function filesFacility(host: HostCaller): FilesFacility {
  const call = host.commands(FILE_COMMANDS);
  return {
    // The Base64 text of the file at `path` as its parts in file order, each passed through `take`
    // as it arrives (so a caller can turn a part into what it needs while later parts are on the
    // way; `take` may answer later, the reads in flight go on meanwhile).
    async readBase64Parts<T = string>(
      path: string,
      take: (part: string) => T | Promise<T> = (part) => part as T,
    ): Promise<T[]> {
      const read = (index: number) =>
        call('read_file_base64', {
          path,
          offset: index * READ_PART_BYTES,
          length: READ_PART_BYTES,
        });
      const first = await read(0);
      const parts = [await take(first)];
      if (isLastPart(first)) return parts;

      const pending: Promise<string>[] = [];
      let next = 1;
      try {
        for (;;) {
          while (pending.length < READS_IN_FLIGHT) pending.push(read(next++));
          const part = await pending.shift()!;
          parts.push(await take(part));
          if (isLastPart(part)) return parts;
        }
      } finally {
        // Reads asked for past the end (or after a failure) are no longer wanted; their outcome,
        // a failure included, must not surface as an unhandled rejection.
        for (const left of pending) left.catch(() => undefined);
      }
    },
  };
}
