import { afterEach, describe, expect, it, vi } from 'vitest';
import { prefetchScreens } from './lazy-screens';

afterEach(() => {
  vi.useRealTimers();
});

describe('prefetching the screens when the page is idle', () => {
  it('loads one chunk per idle turn, in order, and goes on past a chunk that fails', async () => {
    vi.useFakeTimers();
    const loaded: string[] = [];
    const loader =
      (name: string, fails = false) =>
      async () => {
        loaded.push(name);
        if (fails) throw new Error(`${name} did not load`);
      };
    prefetchScreens([loader('frame'), loader('catalog', true), loader('settings')]);
    // Nothing is loaded while the first screen is still being drawn.
    expect(loaded).toEqual([]);
    await vi.advanceTimersToNextTimerAsync();
    expect(loaded).toEqual(['frame']);
    await vi.runAllTimersAsync();
    expect(loaded).toEqual(['frame', 'catalog', 'settings']);
  });

  it('stops once the page is gone, without touching it again', async () => {
    vi.useFakeTimers();
    const loaded: string[] = [];
    const loader = (name: string) => async () => {
      loaded.push(name);
    };
    prefetchScreens([loader('frame'), loader('catalog'), loader('settings')]);
    await vi.advanceTimersToNextTimerAsync();
    expect(loaded).toEqual(['frame']);
    const closed = vi.spyOn(window, 'closed', 'get').mockReturnValue(true);
    try {
      await vi.runAllTimersAsync();
      expect(loaded).toEqual(['frame']);
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      closed.mockRestore();
    }
  });
});
