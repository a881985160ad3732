import { QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../kit';
import { PlatformSourcesProvider } from '../../platform/queries';
import { createQueryClient } from '../../platform/queryClient';
import { createFakePlatform } from '../../platform/testing/fakePlatform';
import { ChatSearchDialog } from './ChatSearchDialog';

vi.setConfig({ testTimeout: 30_000 });

const today = new Date();
today.setHours(9, 0, 0, 0);

function Harness({ navigate, routeKey }: { navigate: (path: string) => void; routeKey: string }) {
  const [visible, setVisible] = useState(true);
  const [search, setSearch] = useState('');
  return (
    <>
      <button type="button" onClick={() => setVisible(true)}>
        open
      </button>
      <ChatSearchDialog
        routeKey={routeKey}
        visible={visible}
        onClose={() => setVisible(false)}
        search={search}
        onSearchChange={setSearch}
        inDesktopHost={false}
        navigate={navigate}
      />
    </>
  );
}

function renderDialog(routeKey = '/') {
  const { services, requests } = createFakePlatform((request) =>
    request.url === '/me/home-page'
      ? { lastProjectId: 'p1' }
      : {
          items: [
            { id: 's1', agentId: 'a1', name: 'Weekly report', updatedAt: today.toISOString() },
            { id: 's2', agentId: 'a1', name: 'Old report' },
          ],
          total: 2,
        },
  );
  const navigate = vi.fn();
  const queryClient = createQueryClient();
  const view = render(
    <ThemeProvider preference="light">
      <QueryClientProvider client={queryClient}>
        <PlatformSourcesProvider services={services}>
          <Harness navigate={navigate} routeKey={routeKey} />
        </PlatformSourcesProvider>
      </QueryClientProvider>
    </ThemeProvider>,
  );
  const rerender = (nextRoute: string) =>
    view.rerender(
      <ThemeProvider preference="light">
        <QueryClientProvider client={queryClient}>
          <PlatformSourcesProvider services={services}>
            <Harness navigate={navigate} routeKey={nextRoute} />
          </PlatformSourcesProvider>
        </QueryClientProvider>
      </ThemeProvider>,
    );
  return { navigate, requests, rerender };
}

describe('the chat search dialog', () => {
  it('groups the results by day and asks the platform for each text at once', async () => {
    const { requests } = renderDialog();
    const dialog = await screen.findByRole('dialog', { name: 'Поиск по чатам' });
    await waitFor(() =>
      expect(
        [...dialog.querySelectorAll('[data-section-label] h3')].map((label) => label.textContent),
      ).toEqual(['Сегодня', 'Без даты']),
    );
    fireEvent.change(within(dialog).getByTestId('chat-search-input'), {
      target: { value: ' week ' },
    });
    await waitFor(() =>
      expect(
        requests.filter((r) => r.url === '/p1/zentrova/sessions').map((r) => r.params),
      ).toEqual([
        { offset: 0, limit: 100 },
        { offset: 0, limit: 100, search: 'week' },
      ]),
    );
  });

  it('opens a chosen chat only after the dialog has closed', async () => {
    const { navigate } = renderDialog();
    const dialog = await screen.findByRole('dialog');
    const result = await within(dialog).findByText('Weekly report');
    fireEvent.click(result);
    // Still hiding: nothing is opened yet.
    expect(navigate).not.toHaveBeenCalled();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(navigate).toHaveBeenCalledExactlyOnceWith('/chat?agentId=a1&chatId=s1');
  });

  it('closes on a change of the route without opening anything', async () => {
    const { navigate, rerender } = renderDialog('/');
    await screen.findByRole('dialog');
    rerender('/settings');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await act(async () => {});
    expect(navigate).not.toHaveBeenCalled();
  });

  it('closes on Escape and gives the focus back', async () => {
    renderDialog();
    // The open modal hides the rest of the page from screen readers.
    const opener = screen.getByRole('button', { name: 'open', hidden: true });
    fireEvent.keyDown(await screen.findByRole('dialog'), { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    opener.focus();
    fireEvent.click(opener);
    const input = await screen.findByTestId('chat-search-input');
    await waitFor(() => expect(document.activeElement).toBe(input));
    fireEvent.keyDown(input, { key: 'Escape' });
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });
});
