import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes } from '../motion/presence';
import { useKitTheme } from '../theme/ThemeProvider';
import { usePopoverPosition, type Placement } from './popover-position';
import { Text } from './Text';

export interface TooltipProps {
  content: ReactNode;
  placement?: Placement;
  /** Wait before showing, in ms. */
  delay?: number;
  children: ReactNode;
}

const DEFAULT_DELAY_MS = 400;

/** A short label that appears near its anchor while the pointer rests on it or it has focus. */
export function Tooltip({
  content,
  placement = 'above',
  delay = DEFAULT_DELAY_MS,
  children,
}: TooltipProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const id = useId();
  const anchorRef = useRef<HTMLSpanElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const [open, setOpen] = useState(false);
  const position = usePopoverPosition(anchorRef, open, placement, 'center', 6);
  useEffect(() => () => clearTimeout(timer.current), []);
  useMotionKeyframes();

  const show = () => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setOpen(true), delay);
  };
  const hide = () => {
    clearTimeout(timer.current);
    setOpen(false);
  };

  return (
    <>
      <span
        ref={anchorRef}
        data-slot="tooltip-anchor"
        aria-describedby={open ? id : undefined}
        onPointerEnter={show}
        onPointerLeave={hide}
        onFocus={show}
        onBlur={hide}
        style={{ display: 'inline-flex' }}
      >
        {children}
      </span>
      {typeof document !== 'undefined' &&
        createPortal(
          <>
            {open && (
              <div
                id={id}
                role="tooltip"
                data-slot="tooltip"
                style={{
                  ...position,
                  zIndex: 1200,
                  pointerEvents: 'none',
                  padding: '6px 10px',
                  borderRadius: 8,
                  background: tokens.backgrounds.level2,
                  boxShadow: tokens.boxShadow.tooltip,
                  maxWidth: 280,
                  animation: keyframeAnimation(reduced, 'fade-in', 120),
                }}
              >
                <Text textStyle="footnote">{content}</Text>
              </div>
            )}
          </>,
          document.body,
        )}
    </>
  );
}
