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
});
