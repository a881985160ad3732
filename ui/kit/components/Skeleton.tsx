import { useLayoutEffect, type CSSProperties, type HTMLAttributes } from 'react';
import { useReducedMotion } from '../motion/motion';
import { ensureStyleElement } from '../theme/shared-style';
import { useKitTheme } from '../theme/ThemeProvider';
import type { ColorTokens } from '../theme/tokens';
import { textMetrics } from '../typography/type-scale';
import { useTextScope } from '../typography/TypographySettingsProvider';

export const SKELETON_STYLE_ID = 'zentrova-ui-skeleton-keyframes-v3';
export const SKELETON_ANIMATION = 'zentrova-ui-skeleton-sweep';

const BAND_WIDTH_PERCENT = 55;
// The band starts one band-width left of the box and ends with its left edge at the box's right
// edge: a translation of 100/55 of its own width.
const END_SHIFT = (100 / BAND_WIDTH_PERCENT) * 100;
const SKELETON_CSS = `@keyframes ${SKELETON_ANIMATION} { from { transform: translateX(-100%); } to { transform: translateX(${END_SHIFT.toFixed(4)}%); } }`;

export function shimmerGradient(tokens: ColorTokens): string {
  const stops: [string, number][] = [
    [tokens.transparent, 0],
    [tokens.labels.seximal, 18],
    [tokens.labels.quinary, 32],
    [tokens.fillsOpaque.secondary, 42],
    [tokens.fillsOpaque.primary, 50],
    [tokens.fillsOpaque.secondary, 58],
    [tokens.labels.quinary, 68],
    [tokens.labels.seximal, 82],
    [tokens.transparent, 100],
  ];
  return `linear-gradient(90deg, ${stops.map(([color, at]) => `${color} ${at}%`).join(', ')})`;
}

export interface SkeletonProps extends HTMLAttributes<HTMLDivElement> {
  /** Full width by default. */
  width?: CSSProperties['width'];
  /** One line of body text by default, never less than 12 px. */
  height?: number;
  radius?: number;
  circle?: boolean;
}

/** A loading placeholder with a light band sweeping across it. */
export function Skeleton({
  width = '100%',
  height,
  radius = 6,
  circle,
  style,
  ...props
}: SkeletonProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const scope = useTextScope();
  useLayoutEffect(() => ensureStyleElement(SKELETON_STYLE_ID, SKELETON_CSS), []);
  const boxHeight = Math.max(12, height ?? textMetrics('body', scope.textSize).lineHeight);
  return (
    <div
      data-slot="skeleton"
      aria-hidden
      style={{
        position: 'relative',
        width: circle ? boxHeight : width,
        height: boxHeight,
        borderRadius: circle ? '50%' : radius,
        background: tokens.fillsOpaque.quinary,
        overflow: 'hidden',
        flexShrink: 0,
        ...style,
      }}
      {...props}
    >
      <div
        data-slot="skeleton-band"
        style={{
          position: 'absolute',
          top: 0,
          bottom: 0,
          left: 0,
          width: `${BAND_WIDTH_PERCENT}%`,
          background: shimmerGradient(tokens),
          transform: 'translateX(-100%)',
          animation: reduced ? 'none' : `${SKELETON_ANIMATION} 2s linear infinite`,
        }}
      />
    </div>
  );
}
