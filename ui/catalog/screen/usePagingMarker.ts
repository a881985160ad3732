import { useEffect, useState, type RefObject } from 'react';
import { isNearVisibleArea } from '../../kit';

const MARGIN_PX = 20;

export interface PagedList {
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
  fetchNextPage: () => unknown;
}

/**
 * Fetches the next page while the marker after the last item is within 20 px of the visible part
 * of `root`: again after each page, as long as the marker stays in view and there is more. The
 * observer's word is checked against the layout before each fetch: the first page, arriving while
 * the marker stood under the loading placeholders, pushes it out of view before the observer says
 * so, and a page the user has not scrolled to is not asked for.
 */
export function usePagingMarker(
  root: RefObject<HTMLElement | null>,
  marker: RefObject<HTMLElement | null>,
  list: PagedList,
): void {
  const [markerInView, setMarkerInView] = useState(false);
  useEffect(() => {
    const target = marker.current;
    if (!target || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => setMarkerInView(entries.some((entry) => entry.isIntersecting)),
      { root: root.current, rootMargin: `${MARGIN_PX}px` },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [root, marker]);

  const { hasNextPage, isFetchingNextPage, fetchNextPage } = list;
  useEffect(() => {
    if (!markerInView || !hasNextPage || isFetchingNextPage) return;
    const target = marker.current;
    if (target && !isNearVisibleArea(target, root.current, MARGIN_PX)) return;
    void fetchNextPage();
  }, [markerInView, hasNextPage, isFetchingNextPage, fetchNextPage, marker, root]);
}
