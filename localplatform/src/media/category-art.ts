/**
 * The category images of agent avatars (`/media/zentrova-media/<category>.png`), drawn here as
 * small PNGs so that the repository holds no binary art: a coloured glyph per category on a
 * transparent ground (the avatar puts its own dark gradient behind it).
 */
import { deflateSync } from 'node:zlib';

export const CATEGORY_IDS = [
  'business',
  'chat',
  'data',
  'development',
  'infrastructure',
  'integrations',
] as const;
export type CategoryId = (typeof CATEGORY_IDS)[number];

const SIZE = 128;

type Shape = (x: number, y: number) => boolean;

const inRect = (x: number, y: number, left: number, top: number, right: number, bottom: number) =>
  x >= left && x < right && y >= top && y < bottom;
const inCircle = (x: number, y: number, cx: number, cy: number, r: number) =>
  (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
const inRing = (x: number, y: number, cx: number, cy: number, r: number, width: number) =>
  inCircle(x, y, cx, cy, r) && !inCircle(x, y, cx, cy, r - width);

const GLYPHS: Record<CategoryId, { colour: [number, number, number]; shape: Shape }> = {
  // A briefcase.
  business: {
    colour: [255, 183, 77],
    shape: (x, y) =>
      inRect(x, y, 28, 48, 100, 96) ||
      (inRect(x, y, 48, 34, 80, 48) && !inRect(x, y, 56, 40, 72, 48)),
  },
  // A speech bubble.
  chat: {
    colour: [129, 212, 250],
    shape: (x, y) =>
      inCircle(x, y, 64, 60, 34) || (inRect(x, y, 40, 80, 56, 102) && x - 40 < 102 - y),
  },
  // Three bars.
  data: {
    colour: [129, 199, 132],
    shape: (x, y) =>
      inRect(x, y, 30, 70, 48, 100) ||
      inRect(x, y, 55, 45, 73, 100) ||
      inRect(x, y, 80, 25, 98, 100),
  },
  // Angle brackets.
  development: {
    colour: [206, 147, 216],
    shape: (x, y) => {
      const left = Math.abs(y - 64) / 2 + 24;
      const right = 104 - Math.abs(y - 64) / 2;
      return y > 30 && y < 98 && ((x >= left && x < left + 12) || (x <= right && x > right - 12));
    },
  },
  // Stacked servers.
  infrastructure: {
    colour: [144, 164, 174],
    shape: (x, y) =>
      (inRect(x, y, 28, 30, 100, 54) || inRect(x, y, 28, 62, 100, 86)) &&
      !inCircle(x, y, 88, 42, 4) &&
      !inCircle(x, y, 88, 74, 4),
  },
  // Two linked rings.
  integrations: {
    colour: [77, 208, 225],
    shape: (x, y) => inRing(x, y, 50, 64, 24, 8) || inRing(x, y, 78, 64, 24, 8),
  },
};

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(data: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of data) crc = CRC_TABLE[(crc ^ byte) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function encodePng(shape: Shape, [r, g, b]: [number, number, number]): Buffer {
  const rows = Buffer.alloc(SIZE * (SIZE * 4 + 1));
  for (let y = 0; y < SIZE; y++) {
    const row = y * (SIZE * 4 + 1);
    rows[row] = 0; // no filter
    for (let x = 0; x < SIZE; x++) {
      if (!shape(x, y)) continue;
      rows.set([r, g, b, 255], row + 1 + x * 4);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(SIZE, 0);
  header.writeUInt32BE(SIZE, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no filter set, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const cache = new Map<CategoryId, Buffer>();

export function categoryImage(id: string): Buffer | undefined {
  if (!(CATEGORY_IDS as readonly string[]).includes(id)) return undefined;
  const category = id as CategoryId;
  let png = cache.get(category);
  if (!png) {
    png = encodePng(GLYPHS[category].shape, GLYPHS[category].colour);
    cache.set(category, png);
  }
  return png;
}
