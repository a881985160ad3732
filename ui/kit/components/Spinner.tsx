import { useLayoutEffect, type HTMLAttributes } from 'react';
import { useReducedMotion } from '../motion/motion';
import { ensureStyleElement } from '../theme/shared-style';
import { useKitTheme } from '../theme/ThemeProvider';
import type { AccentName } from '../theme/tokens';

const STYLE_ID = 'zentrova-ui-spinner-keyframes';
const ANIMATION = 'zentrova-ui-spinner-turn';
const CSS = `@keyframes ${ANIMATION} { to { transform: rotate(360deg); } }`;
const DIAMETERS = { small: 20, large: 36 } as const;

export interface FullAreaSpinnerProps extends HTMLAttributes<HTMLDivElement> {
  size?: 'small' | 'large';
  /** At least the window's height. */
  fullScreen?: boolean;
}

/** An activity indicator in the brand colour, centred in the space it is given. */
export function FullAreaSpinner({
  size = 'large',
  fullScreen = false,
  style,
  ...props
}: FullAreaSpinnerProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  useLayoutEffect(() => ensureStyleElement(STYLE_ID, CSS), []);
  const diameter = DIAMETERS[size];
  const stroke = size === 'large' ? 3.5 : 2.5;
  const radius = (diameter - stroke) / 2;
  const circumference = 2 * Math.PI * radius;
  return (
    <div
      role="progressbar"
      aria-busy="true"
      data-slot="full-area-spinner"
      style={{
        display: 'flex',
        flex: 1,
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        boxSizing: 'border-box',
        minHeight: fullScreen ? '100vh' : undefined,
        ...style,
      }}
      {...props}
    >
      <svg
        width={diameter}
        height={diameter}
        viewBox={`0 0 ${diameter} ${diameter}`}
        style={{ animation: reduced ? 'none' : `${ANIMATION} 0.9s linear infinite` }}
      >
        <circle
          cx={diameter / 2}
          cy={diameter / 2}
          r={radius}
          fill="none"
          stroke={tokens.accents.brand}
          strokeWidth={stroke}
          strokeLinecap="round"
          strokeDasharray={`${circumference * 0.7} ${circumference}`}
        />
      </svg>
    </div>
  );
}

export interface StatusDotProps extends HTMLAttributes<HTMLSpanElement> {
  accent?: AccentName;
}

/** An 8 px circle in an accent colour. */
export function StatusDot({ accent = 'primary', style, ...props }: StatusDotProps) {
  const { tokens } = useKitTheme();
  return (
    <span
      data-slot="status-dot"
      data-accent={accent}
      style={{
        display: 'inline-block',
        flexShrink: 0,
        width: 8,
        height: 8,
        borderRadius: 4,
        background: tokens.accents[accent],
        ...style,
      }}
      {...props}
    />
  );
}
