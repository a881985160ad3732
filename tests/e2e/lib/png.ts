/**
 * Reads the PNG files the web driver's screenshots are (8 bits per channel, RGB or RGBA, not
 * interlaced), so a test can look at the painted pixels without an image library; and the WCAG
 * contrast of two painted colours.
 */
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import type { Bitmap } from './bmp';

const SIGNATURE = '89504e470d0a1a0a';

function paeth(left: number, up: number, upLeft: number): number {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

export function readPng(path: string): Bitmap {
  const data = readFileSync(path);
  if (data.subarray(0, 8).toString('hex') !== SIGNATURE) throw new Error(`${path} is not a PNG`);
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed: Buffer[] = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = [body[8], body[9], body[10], body[11], body[12]];
      channels = colour === 6 ? 4 : colour === 2 ? 3 : 0;
      if (depth !== 8 || channels === 0 || interlace !== 0)
        throw new Error(
          `${path}: depth ${depth}, colour type ${colour}, interlace ${interlace} is not read here`,
        );
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels]! : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x]! : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels]! : 0;
      const value = line[x]!;
      const predicted =
        filter === 0
          ? 0
          : filter === 1
            ? left
            : filter === 2
              ? up
              : filter === 3
                ? (left + up) >> 1
                : paeth(left, up, upLeft);
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return {
    width,
    height,
    rgb(x, y) {
      const at = y * stride + x * channels;
      return [pixels[at]!, pixels[at + 1]!, pixels[at + 2]!];
    },
  };
}

type Rgb = [number, number, number];

function luminance([r, g, b]: Rgb): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** The WCAG contrast ratio of two colours, 1 to 21. */
export function contrastRatio(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * The contrast painted inside `box`: its background is the colour most of its pixels have, its
 * ink the pixel that stands out most from it (the darkest stroke of a text or an icon on a light
 * ground, the lightest on a dark one).
 */
export function paintedContrast(
  bitmap: Bitmap,
  box: Box,
): { background: Rgb; ink: Rgb; ratio: number } {
  const counts = new Map<string, { colour: Rgb; count: number }>();
  const colours: Rgb[] = [];
  const right = Math.min(bitmap.width, Math.floor(box.x + box.width));
  const bottom = Math.min(bitmap.height, Math.floor(box.y + box.height));
  for (let y = Math.max(0, Math.ceil(box.y)); y < bottom; y++) {
    for (let x = Math.max(0, Math.ceil(box.x)); x < right; x++) {
      const colour = bitmap.rgb(x, y);
      colours.push(colour);
      const key = colour.join(',');
      const entry = counts.get(key);
      if (entry) entry.count += 1;
      else counts.set(key, { colour, count: 1 });
    }
  }
  if (colours.length === 0) throw new Error(`the box ${JSON.stringify(box)} holds no pixels`);
  const background = [...counts.values()].sort((a, b) => b.count - a.count)[0]!.colour;
  let ink = background;
  let ratio = 1;
  for (const colour of colours) {
    const candidate = contrastRatio(colour, background);
    if (candidate > ratio) {
      ratio = candidate;
      ink = colour;
    }
  }
  return { background, ink, ratio };
}
