import {
  forwardRef,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type HTMLAttributes,
} from 'react';
import { ensureStyleElement } from '../theme/shared-style';
import { surfaceColors } from '../theme/surfaces';
import { useKitTheme } from '../theme/ThemeProvider';

export const SCROLL_STYLE_ID = 'ui-scroll-bar-styles';
export const SCROLL_IDLE_AFTER_MS = 1200;

const { light, dark } = surfaceColors.scrollThumb;
const SCROLL_CSS = `
[data-uiscroll]::-webkit-scrollbar { width: 6px; height: 6px; background: transparent; }
[data-uiscroll]::-webkit-scrollbar-track { background: transparent; }
[data-uiscroll]::-webkit-scrollbar-corner { background: transparent; }
[data-uiscroll]::-webkit-scrollbar-thumb { border-radius: 4px; background: ${light.idle}; }
[data-uiscroll]::-webkit-scrollbar-thumb:hover { background: ${light.hover}; }
[data-uiscroll][data-uiscroll-theme="dark"]::-webkit-scrollbar-thumb { background: ${dark.idle}; }
[data-uiscroll][data-uiscroll-theme="dark"]::-webkit-scrollbar-thumb:hover { background: ${dark.hover}; }
[data-uiscroll][data-uiscroll-bar="auto"][data-uiscroll-phase="idle"]::-webkit-scrollbar { width: 0; height: 0; }
`;

export type ScrollOrientation = 'vertical' | 'horizontal' | 'both';
export type ScrollBarStrategy = 'auto' | 'always';

export interface ScrollAreaProps extends HTMLAttributes<HTMLDivElement> {
  orientation?: ScrollOrientation;
  /** "auto" shows the bar only while scrolling or under the pointer; "always" keeps it. */
  bar?: ScrollBarStrategy;
}

const OVERFLOW: Record<
  ScrollOrientation,
  { overflowX: 'auto' | 'hidden'; overflowY: 'auto' | 'hidden' }
> = {
  vertical: { overflowX: 'hidden', overflowY: 'auto' },
  horizontal: { overflowX: 'auto', overflowY: 'hidden' },
  both: { overflowX: 'auto', overflowY: 'auto' },
};

/** A scrolling box with thin themed scroll bars that appear while they are in use. */
export const ScrollArea = forwardRef<HTMLDivElement, ScrollAreaProps>(function ScrollArea(
  {
    orientation = 'vertical',
    bar = 'auto',
    style,
    onScroll,
    onPointerEnter,
    onPointerLeave,
    ...props
  },
  ref,
) {
  const { mode } = useKitTheme();
  const [phase, setPhase] = useState<'idle' | 'active'>('idle');
  const idleTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const pointerInside = useRef(false);
  const element = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => ensureStyleElement(SCROLL_STYLE_ID, SCROLL_CSS), []);
  useLayoutEffect(() => {
    // Chromium and WebKit keep a scroll bar's old thickness after its pseudo-element style
    // changes; switching the overflow off and on for one layout makes them measure it again.
    const node = element.current;
    if (!node || bar !== 'auto') {
      return;
    }
    const { overflowX, overflowY } = node.style;
    const { scrollTop, scrollLeft } = node;
    node.style.overflowX = 'hidden';
    node.style.overflowY = 'hidden';
    void node.offsetWidth;
    node.style.overflowX = overflowX;
    node.style.overflowY = overflowY;
    node.scrollTop = scrollTop;
    node.scrollLeft = scrollLeft;
  }, [phase, bar]);
  useEffect(() => () => clearTimeout(idleTimer.current), []);

  return (
    <div
      ref={(node) => {
        element.current = node;
        if (typeof ref === 'function') {
          ref(node);
        } else if (ref) {
          ref.current = node;
        }
      }}
      data-slot="scroll-area"
      data-uiscroll=""
      data-uiscroll-bar={bar}
      data-uiscroll-phase={phase}
      data-uiscroll-theme={mode}
      onScroll={(event) => {
        setPhase('active');
        clearTimeout(idleTimer.current);
        idleTimer.current = setTimeout(() => {
          if (!pointerInside.current) {
            setPhase('idle');
          }
        }, SCROLL_IDLE_AFTER_MS);
        onScroll?.(event);
      }}
      onPointerEnter={(event) => {
        pointerInside.current = true;
        setPhase('active');
        onPointerEnter?.(event);
      }}
      onPointerLeave={(event) => {
        pointerInside.current = false;
        clearTimeout(idleTimer.current);
        setPhase('idle');
        onPointerLeave?.(event);
      }}
      style={{ ...OVERFLOW[orientation], minHeight: 0, ...style }}
      {...props}
    />
  );
});
