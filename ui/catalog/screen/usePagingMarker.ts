import { useEffect, useState, type RefObject } from 'react';

export interface PagedList {
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
  fetchNextPage: () => unknown;
}

/**
 * Fetches the next page while the marker after the last item is within 20 px of the visible part
 * of `root`: again after each page, as long as the marker stays in view and there is more.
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
      { root: root.current, rootMargin: '20px' },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [root, marker]);

  const { hasNextPage, isFetchingNextPage, fetchNextPage } = list;
  useEffect(() => {
    if (markerInView && hasNextPage && !isFetchingNextPage) void fetchNextPage();
  }, [markerInView, hasNextPage, isFetchingNextPage, fetchNextPage]);
}
