import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { runningAgent, sessionsOf } from '../../root/testing/app-platform';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

const sidebarState = () =>
  screen.getByTestId('sidebar-slot').querySelector('[data-state]')?.getAttribute('data-state');

describe('a collapsed sidebar', () => {
  it.each([
    ['the catalog', '/', 'catalog-screen'],
    ["an agent's home", '/chat?agentId=a1', 'agent-home-tab'],
    ['a new chat', '/chat?agentId=a1&chatId=', 'main-layout'],
    ['an open chat', '/chat?agentId=a1&chatId=a1-s1', 'main-layout'],
  ])('comes back by a visible control on %s', async (_screen, path, testId) => {
    renderApp(path, { agents: [runningAgent('a1')], sessions: sessionsOf('a1', 2) });
    await screen.findByTestId(testId);
    // Shown: no expand control anywhere.
    await screen.findByTestId('sidebar-collapse');
    expect(screen.queryByRole('button', { name: 'Показать боковую панель' })).toBeNull();

    fireEvent.click(screen.getByTestId('sidebar-collapse'));
    await waitFor(() => expect(sidebarState()).toBe('collapsed'));
    const expand = await screen.findByRole('button', { name: 'Показать боковую панель' });
    fireEvent.click(expand);
    await waitFor(() => expect(sidebarState()).toBe('expanded'));
    expect(screen.queryByRole('button', { name: 'Показать боковую панель' })).toBeNull();
  });
});
