import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { runningAgent, sessionsOf } from '../../root/testing/app-platform';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

afterEach(() => vi.unstubAllGlobals());

/** Chooses "Удалить" in the menu of the sidebar row of `rowId` and confirms. */
async function deleteFromSidebar(rowId: string) {
  vi.stubGlobal('confirm', () => true);
  const row = await waitFor(() => {
    const found = document.querySelector(`[data-row-id="${CSS.escape(rowId)}"]`);
    expect(found).not.toBeNull();
    return found as HTMLElement;
  });
  fireEvent.pointerEnter(row);
  fireEvent.click(within(row).getByRole('button', { name: 'Другие действия' }));
  fireEvent.click(await screen.findByRole('menuitem', { name: 'Удалить' }));
}

const platform = () => ({
  agents: [runningAgent('a1', 'Ассистент поддержки'), runningAgent('a2', 'Юрист')],
  sessions: [...sessionsOf('a1', 3), ...sessionsOf('a2', 1)],
});

describe('deleting from the sidebar what the page shows', () => {
  it("leaves a deleted open chat for its agent's home", async () => {
    const app = renderApp('/chat?agentId=a1&chatId=a1-s2', platform());
    await screen.findByRole('log');
    await deleteFromSidebar('/chat?agentId=a1&chatId=a1-s2');
    await waitFor(() => expect(app.location()).toBe('/chat?agentId=a1'));
    // The home with its tabs, listing the chats that are left.
    await waitFor(() =>
      expect(
        screen.getAllByTestId('chat-preview').map((row) => row.getAttribute('aria-label')),
      ).toEqual(['Chat 1', 'Chat 3']),
    );
    expect(app.platform.sessions.some((session) => session.id === 'a1-s2')).toBe(false);
    // Back does not lead to the deleted chat: the route was replaced.
    app.router.navigate(-1);
    await waitFor(() => expect(app.location()).not.toBe('/chat?agentId=a1&chatId=a1-s2'));
  });

  it('keeps the page when another chat is deleted', async () => {
    const app = renderApp('/chat?agentId=a1&chatId=a1-s2', platform());
    await screen.findByRole('log');
    await deleteFromSidebar('/chat?agentId=a1&chatId=a1-s3');
    await waitFor(() =>
      expect(app.platform.sessions.some((session) => session.id === 'a1-s3')).toBe(false),
    );
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(app.location()).toBe('/chat?agentId=a1&chatId=a1-s2');
  });

  it('leaves a chat of a deleted agent for the catalog', async () => {
    const app = renderApp('/chat?agentId=a2&chatId=a2-s1', platform());
    await screen.findByRole('log');
    await deleteFromSidebar('/chat?agentId=a2');
    await waitFor(() => expect(app.location()).toBe('/'));
    expect(await screen.findByTestId('catalog-screen')).toBeTruthy();
  });
});
