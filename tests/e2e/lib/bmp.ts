/**
 * Reads the uncompressed BMP files that GdkPixbuf writes (24 or 32 bits per pixel), so a test can
 * look at the pixels of a screen capture without an image library.
 */
import { readFileSync } from 'node:fs';

export interface Bitmap {
  width: number;
  height: number;
  /** Red, green and blue of the pixel at (x, y), counted from the top left. */
  rgb(x: number, y: number): [number, number, number];
}

export function readBmp(path: string): Bitmap {
  const data = readFileSync(path);
  if (data.toString('latin1', 0, 2) !== 'BM') throw new Error(`${path} is not a BMP file`);
  const offset = data.readUInt32LE(10);
  const width = data.readInt32LE(18);
  const storedHeight = data.readInt32LE(22);
  const bits = data.readUInt16LE(28);
  const compression = data.readUInt32LE(30);
  if ((bits !== 24 && bits !== 32) || (compression !== 0 && compression !== 3))
    throw new Error(`${path}: ${bits} bits per pixel, compression ${compression} is not read here`);
  const height = Math.abs(storedHeight);
  const bytes = bits / 8;
  const stride = Math.ceil((width * bits) / 32) * 4;
  return {
    width,
    height,
    rgb(x, y) {
      // Rows are stored bottom-up unless the height is negative; pixels as blue, green, red.
      const row = storedHeight > 0 ? height - 1 - y : y;
      const at = offset + row * stride + x * bytes;
      return [data.readUInt8(at + 2), data.readUInt8(at + 1), data.readUInt8(at)];
    },
  };
}
