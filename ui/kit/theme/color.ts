/**
 * Small colour arithmetic for token values written as "rgba(r, g, b, a)", "rgb(r, g, b)" or "#rrggbb".
 * Button states darken a token by scaling its channels, and disabled states replace its alpha.
 */
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

const FUNCTIONAL = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/i;
const HEX = /^#([0-9a-f]{6})$/i;

/** Parses a colour; throws for anything else so that a wrong token shows up at once. */
export function parseColor(value: string): Rgba {
  const functional = FUNCTIONAL.exec(value.trim());
  if (functional) {
    return {
      r: Number(functional[1]),
      g: Number(functional[2]),
      b: Number(functional[3]),
      a: functional[4] === undefined ? 1 : Number(functional[4]),
    };
  }
  const hex = HEX.exec(value.trim());
  if (hex) {
    const n = parseInt(hex[1] ?? '0', 16);
    return { r: (n >> 16) & 255, g: (n >> 8) & 255, b: n & 255, a: 1 };
  }
  throw new Error(`Cannot parse colour "${value}": expected rgb(), rgba() or #rrggbb`);
}

function channelHex(value: number): string {
  return Math.round(value).toString(16).padStart(2, '0');
}

/** Opaque colours as "#rrggbb", translucent ones as "rgba(r, g, b, a)". */
export function formatColor({ r, g, b, a }: Rgba): string {
  if (a >= 1) {
    return `#${channelHex(r)}${channelHex(g)}${channelHex(b)}`;
  }
  return `rgba(${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)}, ${a})`;
}

/** Multiplies red, green and blue by `factor` (0.9 darkens by 10 %), rounding each channel. */
export function darken(value: string, factor: number): string {
  const c = parseColor(value);
  return formatColor({
    r: Math.round(c.r * factor),
    g: Math.round(c.g * factor),
    b: Math.round(c.b * factor),
    a: c.a,
  });
}

/** The same colour with its alpha channel replaced. */
export function withAlpha(value: string, alpha: number): string {
  const c = parseColor(value);
  return formatColor({ ...c, a: alpha });
}
