import { useEffect, useRef, useState } from 'react';
import { isNearVisibleArea } from '../../kit';

/** How near the window's visible area the marker must come to count as in view. */
const MARGIN_PX = 20;

/**
 * An empty marker at the end of a paged list. While any part of it is within 20 px of the visible
 * area, `onInView` runs, again each time it changes (a page that arrived while the marker stayed
 * in view asks for the next one). The observer's last word may be a frame old, so the layout is
 * read again before each call: a page that has just pushed the marker out of view asks for no more.
 */
export function PagingMarker({ onInView }: { onInView: () => void }) {
  const marker = useRef<HTMLSpanElement>(null);
  const [inView, setInView] = useState(false);
  useEffect(() => {
    const element = marker.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => setInView(entries.some((entry) => entry.isIntersecting)),
      { rootMargin: `${MARGIN_PX}px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  useEffect(() => {
    const element = marker.current;
    if (inView && (!element || isNearVisibleArea(element, null, MARGIN_PX))) onInView();
  }, [inView, onInView]);
  return (
    <span ref={marker} data-testid="agents-paging-marker" style={{ display: 'block', height: 1 }} />
  );
}
