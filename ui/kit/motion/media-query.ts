import { useCallback, useSyncExternalStore } from 'react';

/**
 * One media query list per query, shared by every component that follows it: a page of cards
 * with a button each asks the engine once, instead of building and evaluating a list and adding a
 * listener per button while the page mounts.
 */
interface SharedQuery {
  list: MediaQueryList;
  /** The last answer, kept current by the change listener while anyone follows the query. */
  matches: boolean;
  listeners: Set<() => void>;
  onChange: () => void;
}

type MatchMedia = typeof window.matchMedia;

// Keyed by the `matchMedia` function too, so that a replaced one (as tests install) starts afresh.
const shared = new WeakMap<MatchMedia, Map<string, SharedQuery>>();

function sharedQuery(query: string): SharedQuery | undefined {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return undefined;
  const matchMedia = window.matchMedia;
  let queries = shared.get(matchMedia);
  if (!queries) {
    queries = new Map();
    shared.set(matchMedia, queries);
  }
  let entry = queries.get(query);
  if (!entry) {
    const list = window.matchMedia(query);
    const created: SharedQuery = {
      list,
      matches: list.matches,
      listeners: new Set(),
      onChange: () => {
        created.matches = list.matches;
        for (const listener of [...created.listeners]) listener();
      },
    };
    queries.set(query, created);
    entry = created;
  }
  return entry;
}

/** Whether a media query matches now, followed live; false where the page has no `matchMedia`. */
export function useMediaQuery(query: string): boolean {
  const subscribe = useCallback(
    (notify: () => void) => {
      const entry = sharedQuery(query);
      if (!entry) return () => {};
      if (entry.listeners.size === 0) {
        // Nobody followed it meanwhile, so no change was heard: read it afresh.
        entry.matches = entry.list.matches;
        entry.list.addEventListener('change', entry.onChange);
      }
      entry.listeners.add(notify);
      return () => {
        entry.listeners.delete(notify);
        if (entry.listeners.size === 0) entry.list.removeEventListener('change', entry.onChange);
      };
    },
    [query],
  );
  const read = useCallback(() => {
    const entry = sharedQuery(query);
    if (!entry) return false;
    return entry.listeners.size > 0 ? entry.matches : entry.list.matches;
  }, [query]);
  return useSyncExternalStore(subscribe, read, () => false);
}
