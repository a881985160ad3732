import { useLayoutEffect, useState, type CSSProperties, type RefObject } from 'react';

export type Placement = 'below' | 'above';
export type Alignment = 'start' | 'end' | 'center';

/**
 * Fixed-position coordinates for a floating box `gap` px below or above its anchor, aligned to
 * the anchor's start, end or centre, recomputed while open when the window scrolls or resizes.
 */
export function usePopoverPosition(
  anchor: RefObject<HTMLElement | null>,
  open: boolean,
  placement: Placement,
  align: Alignment,
  gap: number,
): CSSProperties {
  const [position, setPosition] = useState<CSSProperties>({ visibility: 'hidden' });
  useLayoutEffect(() => {
    if (!open) {
      return;
    }
    const update = () => {
      const element = anchor.current;
      if (!element) {
        return;
      }
      const rect = element.getBoundingClientRect();
      const vertical: CSSProperties =
        placement === 'below'
          ? { top: rect.bottom + gap }
          : { bottom: window.innerHeight - rect.top + gap };
      const horizontal: CSSProperties =
        align === 'end'
          ? { right: Math.max(0, window.innerWidth - rect.right) }
          : align === 'center'
            ? { left: rect.left + rect.width / 2, transform: 'translateX(-50%)' }
            : { left: Math.max(0, rect.left) };
      setPosition({ position: 'fixed', ...vertical, ...horizontal });
    };
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [anchor, open, placement, align, gap]);
  return position;
}
