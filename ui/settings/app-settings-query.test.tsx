import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, configure, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import {
  APP_SETTINGS_QUERY_KEY,
  appSettingsQueryOptions,
  useAppSettings,
  useUpdateAppSettings,
} from './app-settings-query';
import { SettingsStorageProvider, type SettingsStorage } from './storage';

// Generous waits: on a loaded machine the first render of the app takes a while.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

function setup(storage: SettingsStorage) {
  const queryClient = new QueryClient({
    defaultOptions: { queries: { retry: false }, mutations: { retry: false } },
  });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={queryClient}>
      <SettingsStorageProvider storage={storage}>{children}</SettingsStorageProvider>
    </QueryClientProvider>
  );
  return { queryClient, wrapper };
}

function recordingStorage(data = new Map<string, string>()) {
  const writes: string[] = [];
  const storage: SettingsStorage = {
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => {
      writes.push(`${key}=${value}`);
      data.set(key, value);
    },
  };
  return { storage, writes, data };
}

describe('APP_SETTINGS', () => {
  it('shows both switches on while nothing is loaded, then the stored values', async () => {
    const { storage } = recordingStorage(new Map([['@zentrova/spell-check', 'false']]));
    const { wrapper } = setup(storage);
    const { result } = renderHook(() => useAppSettings(), { wrapper });
    expect(result.current).toEqual({ tactileFeedback: true, spellCheck: true });
    await waitFor(() =>
      expect(result.current).toEqual({ tactileFeedback: true, spellCheck: false }),
    );
  });

  it('writes the given values, tactile feedback first, and reads them back', async () => {
    const { storage, writes } = recordingStorage();
    const { queryClient, wrapper } = setup(storage);
    await queryClient.fetchQuery(appSettingsQueryOptions(storage));
    // A screen showing the switches keeps the query in use, so the invalidation reads it again.
    const { result } = renderHook(
      () => ({ settings: useAppSettings(), update: useUpdateAppSettings() }),
      { wrapper },
    );
    await act(() =>
      result.current.update.mutateAsync({ spellCheck: false, tactileFeedback: false }),
    );
    expect(writes).toEqual(['@zentrova/tactile-feedback=false', '@zentrova/spell-check=false']);
    expect(result.current.settings).toEqual({ tactileFeedback: false, spellCheck: false });
  });

  it('leaves the cached settings as they were when the write fails', async () => {
    const { storage } = recordingStorage();
    storage.setItem = () => Promise.reject(new Error('No space left on device'));
    const { queryClient, wrapper } = setup(storage);
    await queryClient.fetchQuery(appSettingsQueryOptions(storage));
    const { result } = renderHook(() => useUpdateAppSettings(), { wrapper });
    await act(async () => {
      await expect(result.current.mutateAsync({ tactileFeedback: false })).rejects.toThrow(
        'No space left',
      );
    });
    expect(queryClient.getQueryData(APP_SETTINGS_QUERY_KEY)).toEqual({
      tactileFeedback: true,
      spellCheck: true,
    });
    expect(queryClient.getQueryState(APP_SETTINGS_QUERY_KEY)?.isInvalidated).toBe(false);
  });
});
