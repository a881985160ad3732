/**
 * A controllable `window.matchMedia` for tests: queries listed as matching report true, and
 * `set` flips one and notifies its listeners the way a browser does.
 */
export interface FakeMedia {
  set(query: string, matches: boolean): void;
  restore(): void;
}

export function installFakeMedia(initial: Record<string, boolean> = {}): FakeMedia {
  const original = window.matchMedia;
  const state = new Map(Object.entries(initial));
  const listeners = new Map<string, Set<(event: MediaQueryListEvent) => void>>();
  const listenersOf = (query: string) => {
    let set = listeners.get(query);
    if (!set) {
      set = new Set();
      listeners.set(query, set);
    }
    return set;
  };
  window.matchMedia = (query: string) =>
    ({
      media: query,
      get matches() {
        return state.get(query) ?? false;
      },
      onchange: null,
      addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
        listenersOf(query).add(listener),
      removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
        listenersOf(query).delete(listener),
      addListener: (listener: (event: MediaQueryListEvent) => void) =>
        listenersOf(query).add(listener),
      removeListener: (listener: (event: MediaQueryListEvent) => void) =>
        listenersOf(query).delete(listener),
      dispatchEvent: () => true,
    }) as unknown as MediaQueryList;
  return {
    set(query, matches) {
      state.set(query, matches);
      for (const listener of [...listenersOf(query)]) {
        listener({ matches, media: query } as MediaQueryListEvent);
      }
    },
    restore() {
      window.matchMedia = original;
    },
  };
}
