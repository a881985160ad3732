import { Buffer } from 'buffer';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, removeFakeHost } from './fake-host';
import { READ_PART_BYTES, readFileBase64 } from './files';

/** A host whose one file holds `bytes`, answering parts as the host does. */
function hostWithFile(bytes: Uint8Array) {
  return installFakeHost({
    read_file_base64: ({ path, offset, length }) => {
      if (path !== '/picked/file') throw new Error(`The path ${String(path)} was not chosen`);
      const start = Number(offset);
      return Buffer.from(bytes.subarray(start, start + Number(length))).toString('base64');
    },
  });
}

afterEach(removeFakeHost);

describe('readFileBase64', () => {
  it.each([
    ['an empty file', 0, 1],
    ['a small file', 10, 1],
    ['one byte short of a part', READ_PART_BYTES - 1, 1],
    ['exactly one part (an empty last answer ends it)', READ_PART_BYTES, 2],
    ['one byte past a part', READ_PART_BYTES + 1, 2],
    ['two parts and two bytes (padding at the end only)', 2 * READ_PART_BYTES + 2, 3],
  ])('should read %s in parts that join into its whole text', async (_name, size, calls) => {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i++) bytes[i] = (i * 7) % 256;
    const host = hostWithFile(bytes);
    expect(await readFileBase64('/picked/file')).toBe(Buffer.from(bytes).toString('base64'));
    expect(host.calls.map(({ args }) => args.offset)).toEqual(
      Array.from({ length: calls }, (_, n) => n * READ_PART_BYTES),
    );
  });

  it("should fail with the host's text and read nothing more", async () => {
    const host = hostWithFile(new Uint8Array(0));
    await expect(readFileBase64('/etc/passwd')).rejects.toThrow(
      'The path /etc/passwd was not chosen',
    );
    expect(host.calls).toHaveLength(1);
  });

  it('should answer null outside the desktop host', async () => {
    expect(await readFileBase64('/picked/file')).toBeNull();
  });
});
