/** A stand-in for IntersectionObserver: `setInView` tells every observer what is in view. */
export function installFakeIntersectionObserver() {
  const observers = new Set<FakeObserver>();
  class FakeObserver {
    private readonly elements = new Set<Element>();
    constructor(private readonly callback: IntersectionObserverCallback) {
      observers.add(this);
    }
    observe(element: Element) {
      this.elements.add(element);
    }
    unobserve(element: Element) {
      this.elements.delete(element);
    }
    disconnect() {
      observers.delete(this);
    }
    takeRecords() {
      return [];
    }
    report(inView: boolean) {
      const entries = [...this.elements].map(
        (target) => ({ target, isIntersecting: inView }) as IntersectionObserverEntry,
      );
      if (entries.length > 0) this.callback(entries, this as unknown as IntersectionObserver);
    }
  }
  const original = globalThis.IntersectionObserver;
  globalThis.IntersectionObserver = FakeObserver as unknown as typeof IntersectionObserver;
  return {
    setInView: (inView: boolean) => observers.forEach((observer) => observer.report(inView)),
    restore: () => {
      globalThis.IntersectionObserver = original;
    },
  };
}
