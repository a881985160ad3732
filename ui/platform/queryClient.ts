import { QueryClient } from '@tanstack/react-query';

/** How long fetched data counts as fresh before a screen that starts using it fetches again. */
export const DEFAULT_STALE_TIME_MS = 30_000;
/** How long the data of a query that no screen uses any more is kept before it is dropped. */
export const UNUSED_DATA_KEPT_MS = 5 * 60_000;
/** A failed query is tried this many more times before it reaches its error state. */
export const QUERY_RETRIES = 3;

/** Wait before retry number `failureCount` (0-based): 1 s, 2 s, 4 s, ... never more than 30 s. */
export function queryRetryDelay(failureCount: number): number {
  return Math.min(1000 * 2 ** failureCount, 30_000);
}

/**
 * Creates the one query cache of the application. Polling intervals are set per query; the
 * cache itself never refetches on window focus, and mutations are never retried because they
 * change platform state (a retried create could launch an agent twice).
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: DEFAULT_STALE_TIME_MS,
        gcTime: UNUSED_DATA_KEPT_MS,
        refetchOnWindowFocus: false,
        // A polling interval only runs while the document is visible.
        refetchIntervalInBackground: false,
        retry: QUERY_RETRIES,
        retryDelay: queryRetryDelay,
      },
      mutations: {
        retry: false,
      },
    },
  });
}
