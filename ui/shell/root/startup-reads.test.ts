import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_APPEARANCE_SETTINGS, DEFAULT_APP_SETTINGS } from '../../settings';
import { FIRST_RENDER_WAIT_MS, startupReadsSettled, type StartupReads } from './startup-reads';

afterEach(() => {
  vi.useRealTimers();
});

/** Reads whose answers come when the test says so. */
function pendingReads() {
  let answerAppearance!: () => void;
  let failAppSettings!: () => void;
  const reads: StartupReads = {
    appearance: new Promise((done) => {
      answerAppearance = () => done(DEFAULT_APPEARANCE_SETTINGS);
    }),
    appSettings: new Promise((_, fail) => {
      failAppSettings = () => fail(new Error('the store did not answer'));
    }),
    language: Promise.resolve('ru'),
  };
  reads.appSettings.catch(() => undefined);
  return { reads, answerAppearance, failAppSettings };
}

describe('the first render waiting for the start-up reads', () => {
  it('goes ahead once both reads have settled, a failed one included, without waiting out the limit', async () => {
    vi.useFakeTimers();
    const { reads, answerAppearance, failAppSettings } = pendingReads();
    let settled = false;
    void startupReadsSettled(reads).then(() => (settled = true));
    answerAppearance();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    failAppSettings();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('goes ahead at the limit when a read never answers, not a moment before', async () => {
    vi.useFakeTimers();
    const { reads, answerAppearance } = pendingReads();
    answerAppearance();
    let settled = false;
    void startupReadsSettled(reads).then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(FIRST_RENDER_WAIT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it('takes reads that have already answered at once', async () => {
    const reads: StartupReads = {
      appearance: Promise.resolve(DEFAULT_APPEARANCE_SETTINGS),
      appSettings: Promise.resolve(DEFAULT_APP_SETTINGS),
      language: Promise.resolve('ru'),
    };
    await expect(startupReadsSettled(reads, 60_000)).resolves.toBeUndefined();
  });
});
