import { useLayoutEffect, type HTMLAttributes } from 'react';
import { useReducedMotion } from '../motion/motion';
import { ensureStyleElement } from '../theme/shared-style';
import { useKitTheme } from '../theme/ThemeProvider';

export type SunLoaderSize = 'xs' | 's' | 'm' | 'l';

const SIZES: Record<SunLoaderSize, { box: number; length: number; width: number }> = {
  xs: { box: 8, length: 2, width: 1.25 },
  s: { box: 12, length: 4, width: 1.5 },
  m: { box: 16, length: 5, width: 1.75 },
  l: { box: 20, length: 6, width: 2 },
};

const RAYS = 8;
const STYLE_ID = 'zentrova-ui-sunloader-keyframes';
const ANIMATION = 'zentrova-ui-sunloader-fade';
// Each ray fades from full to an eighth over 90 % of the cycle and recovers in the last 10 %.
const CSS = `@keyframes ${ANIMATION} { 0% { opacity: 1; } 90% { opacity: 0.125; } 100% { opacity: 1; } }`;

export interface SunLoaderProps extends HTMLAttributes<HTMLSpanElement> {
  size?: SunLoaderSize;
  /** Any CSS colour; the brand colour by default. */
  color?: string;
}

/** The loading spinner: eight rays 45° apart whose opacity wave turns once a second. */
export function SunLoader({ size = 's', color, style, ...props }: SunLoaderProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  useLayoutEffect(() => ensureStyleElement(STYLE_ID, CSS), []);
  const { box, length, width } = SIZES[size];
  return (
    <span
      role="progressbar"
      aria-busy="true"
      data-slot="sun-loader"
      data-size={size}
      style={{ position: 'relative', display: 'inline-block', width: box, height: box, ...style }}
      {...props}
    >
      {Array.from({ length: RAYS }, (_, index) => (
        <span
          key={index}
          style={{
            position: 'absolute',
            left: (box - width) / 2,
            top: 0,
            width,
            height: length,
            borderRadius: width / 2,
            background: color ?? tokens.accents.brand,
            transformOrigin: `${width / 2}px ${box / 2}px`,
            transform: `rotate(${index * 45}deg)`,
            // Delays shift each ray's phase by an eighth of the cycle.
            animation: reduced
              ? 'none'
              : `${ANIMATION} 1s linear ${-(RAYS - index) / RAYS}s infinite`,
            opacity: reduced ? 1 - (index * 0.875) / RAYS : undefined,
          }}
        />
      ))}
    </span>
  );
}
