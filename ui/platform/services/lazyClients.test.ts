import { describe, expect, it, vi } from 'vitest';
import type { PlatformClient, PlatformClients } from './client';
import { lazyPlatformClients } from './lazyClients';

function recordingClient(name: string, calls: string[]): PlatformClient {
  const answer = (method: string) => async (request: { url: string }) => {
    calls.push(`${name} ${method} ${request.url}`);
    return { data: `${name}:${request.url}` };
  };
  return {
    get: answer('get'),
    post: answer('post'),
    patch: answer('patch'),
    delete: answer('delete'),
  };
}

describe('lazyPlatformClients', () => {
  it('builds the clients once, at the first request, and sends each request to its own client', async () => {
    const calls: string[] = [];
    const build = vi.fn(async (): Promise<PlatformClients> => ({
      consoleClient: recordingClient('console', calls),
      agentsClient: recordingClient('agents', calls),
      secretsClient: recordingClient('secrets', calls),
    }));
    const clients = lazyPlatformClients(build);
    expect(build).not.toHaveBeenCalled();

    const answers = await Promise.all([
      clients.consoleClient.get({ url: '/home' }),
      clients.agentsClient.post({ url: '/agents', body: {} }),
      clients.secretsClient.delete({ url: '/secrets/1' }),
      clients.agentsClient.patch({ url: '/sessions/2' }),
    ]);
    expect(answers.map((answer) => answer.data)).toEqual([
      'console:/home',
      'agents:/agents',
      'secrets:/secrets/1',
      'agents:/sessions/2',
    ]);
    expect(calls).toEqual([
      'console get /home',
      'agents post /agents',
      'secrets delete /secrets/1',
      'agents patch /sessions/2',
    ]);
    expect(build).toHaveBeenCalledTimes(1);
  });

  it('fails the request whose build failed and builds again for the next one', async () => {
    const calls: string[] = [];
    const build = vi
      .fn<() => Promise<PlatformClients>>()
      .mockRejectedValueOnce(new Error('Failed to fetch dynamically imported module'))
      .mockResolvedValue({
        consoleClient: recordingClient('console', calls),
        agentsClient: recordingClient('agents', calls),
        secretsClient: recordingClient('secrets', calls),
      });
    const clients = lazyPlatformClients(build);

    await expect(clients.agentsClient.get({ url: '/agents' })).rejects.toThrow(
      'Failed to fetch dynamically imported module',
    );
    await expect(clients.agentsClient.get({ url: '/agents' })).resolves.toEqual({
      data: 'agents:/agents',
    });
    expect(build).toHaveBeenCalledTimes(2);
  });
});
