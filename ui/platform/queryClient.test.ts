import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from './queryClient';

describe('createQueryClient', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('should retry a failed query three times after 1, 2 and 4 seconds', async () => {
    const client = createQueryClient();
    const calls: number[] = [];
    const start = Date.now();
    const fetch = client.fetchQuery({
      queryKey: ['FAILING'],
      queryFn: () => {
        calls.push(Date.now() - start);
        throw new Error('platform down');
      },
      // fetchQuery turns retries off by default; take the cache's own setting.
      retry: client.getDefaultOptions().queries?.retry,
    });
    const outcome = fetch.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await outcome).toBe('platform down');
    expect(calls).toEqual([0, 1000, 3000, 7000]);
    client.clear();
  });

  it('should not retry a failed mutation', async () => {
    const client = createQueryClient();
    const work = vi.fn(async () => {
      throw new Error('refused');
    });
    const mutation = client.getMutationCache().build(client, { mutationFn: work });
    await expect(mutation.execute(undefined)).rejects.toThrow('refused');
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('should keep data fresh for 30 s, keep unused data 5 minutes and ignore focus', () => {
    const queries = createQueryClient().getDefaultOptions().queries;
    expect(queries).toMatchObject({
      staleTime: 30_000,
      gcTime: 300_000,
      refetchOnWindowFocus: false,
    });
  });
});
