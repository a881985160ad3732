import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createQueryClient } from '../queryClient';
import { createFakePlatform } from '../testing/fakePlatform';
import { useAllSessions, useLocalAgents } from './hooks';
import { PlatformSourcesProvider } from './sources';

function ChatTitles() {
  const sessions = useAllSessions('');
  const local = useLocalAgents({ limit: 5, offset: 0 });
  if (!sessions.data) return <p>loading</p>;
  return (
    <p>
      {sessions.data.items.map((session) => session.name).join(', ')} / local {local.fetchStatus}
    </p>
  );
}

describe('query hooks', () => {
  it('should fetch through the services handed to the provider and keep the local-agent list off', async () => {
    const { services, requests } = createFakePlatform((request) =>
      request.url === '/me/home-page'
        ? { lastProjectId: 'p1' }
        : {
            items: [
              { id: 's1', name: 'First' },
              { id: 's2', name: 'Second' },
            ],
            total: 2,
          },
    );
    render(
      <QueryClientProvider client={createQueryClient()}>
        <PlatformSourcesProvider services={services}>
          <ChatTitles />
        </PlatformSourcesProvider>
      </QueryClientProvider>,
    );
    await waitFor(() => expect(screen.getByText('First, Second / local idle')).toBeTruthy());
    expect(requests.map((request) => [request.url, request.params])).toEqual([
      ['/me/home-page', undefined],
      ['/p1/zentrova/sessions', { offset: 0, limit: 100 }],
    ]);
  });
});
