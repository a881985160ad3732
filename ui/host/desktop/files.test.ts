import { Buffer } from 'buffer';
import { describe, expect, it, vi } from 'vitest';
import { browserHost, createFakeHost } from '../testing/fake-host';
import { READ_PART_BYTES, READS_IN_FLIGHT } from './files';

const PART = READ_PART_BYTES;

/** A host whose one file holds `bytes`, answering parts as the host does (an empty text past the
 * end), and counting how many reads are outstanding at once. */
function hostWithFile(bytes: Uint8Array, fail?: (offset: number) => string | undefined) {
  let outstanding = 0;
  const stats = { mostOutstanding: 0 };
  const host = createFakeHost({
    read_file_base64: async ({ path, offset, length }) => {
      outstanding += 1;
      stats.mostOutstanding = Math.max(stats.mostOutstanding, outstanding);
      // Answered on a later task, as the host does, so that several reads can be outstanding.
      await new Promise((settle) => setTimeout(settle, 0));
      outstanding -= 1;
      if (path !== '/picked/file') throw new Error(`The path ${String(path)} was not chosen`);
      const start = Number(offset);
      const failure = fail?.(start);
      if (failure) throw new Error(failure);
      return Buffer.from(bytes.subarray(start, start + Number(length))).toString('base64');
    },
  });
  return { host, stats, read: host.host.files.readBase64Parts };
}

function fileOf(size: number): Uint8Array {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7 + (i >> 9)) % 256;
  return bytes;
}

describe('readFileBase64Parts', () => {
  it.each([
    ['an empty file', 0, 1],
    ['a small file', 10, 1],
    ['one byte short of a part', PART - 1, 1],
    ['exactly one part (an empty part ends it)', PART, 2],
    ['one byte past a part', PART + 1, 2],
    ['two parts and two bytes (padding at the end only)', 2 * PART + 2, 3],
    ['exactly seven parts (the part after them is empty)', 7 * PART, 8],
  ])('should read %s as parts that are the whole text in order', async (_name, size, parts) => {
    const bytes = fileOf(size);
    const { host, read: readParts } = hostWithFile(bytes);
    const read = await readParts('/picked/file');
    expect(read).toHaveLength(parts);
    expect(read!.join('')).toBe(Buffer.from(bytes).toString('base64'));
    // Every part but the last is a full part: its own bytes' text, without padding.
    for (const part of read!.slice(0, -1)) expect(part).toHaveLength((PART / 3) * 4);
    const offsets = host.calls.map(({ args }) => Number(args.offset));
    // Parts in order from the start, at most the reads in flight past the last one.
    expect(offsets).toEqual(offsets.map((_, n) => n * PART));
    expect(offsets.length - parts).toBeLessThanOrEqual(READS_IN_FLIGHT - 1);
  });

  it('should ask for the first part alone, then keep a few parts in flight', async () => {
    const { host, stats, read } = hostWithFile(fileOf(10 * PART + 5));
    await read('/picked/file');
    expect(stats.mostOutstanding).toBe(READS_IN_FLIGHT);
    expect(host.calls).toHaveLength(11 + READS_IN_FLIGHT - 1);

    const small = hostWithFile(fileOf(100));
    await small.read('/picked/file');
    expect(small.host.calls).toHaveLength(1);
  });

  it('should pass each part through the given step as it arrives, in file order, also when the step answers later', async () => {
    const bytes = fileOf(3 * PART + 1);
    const { read: readParts } = hostWithFile(bytes);
    const seen: number[] = [];
    const read = await readParts('/picked/file', async (part) => {
      seen.push(part.length);
      // The first part's step ends last: the parts must keep their places all the same.
      await new Promise((settle) => setTimeout(settle, seen.length === 1 ? 20 : 0));
      return Buffer.from(part, 'base64');
    });
    expect(seen).toEqual([...Array(3).fill((PART / 3) * 4), 4]);
    expect(Buffer.concat(read!).equals(Buffer.from(bytes))).toBe(true);
  });

  it("should fail with the host's text and leave no failure unhandled", async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const empty = hostWithFile(new Uint8Array(0));
      await expect(empty.read('/etc/passwd')).rejects.toThrow(
        'The path /etc/passwd was not chosen',
      );
      // A failure in the middle of the file, with later reads still outstanding.
      const removed = hostWithFile(fileOf(6 * PART), (offset) =>
        offset >= 2 * PART ? 'The file was removed' : undefined,
      );
      await expect(removed.read('/picked/file')).rejects.toThrow('The file was removed');
      await new Promise((settle) => setTimeout(settle, 20));
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });

  it('should answer null outside the desktop host', async () => {
    expect(await browserHost().files.readBase64Parts('/picked/file')).toBeNull();
  });
});
