import type { UseQueryResult } from '@tanstack/react-query';
import { fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from '../../kit';
import type { AgentAnswer } from '../../platform/records/agent';
import type { AgentChatWorkspace } from '../workspace';
import { ChatRoute } from './ChatRoute';
import { ChatScreenContext, type ChatScreenDeps } from './chatScreenContext';

/** The route over a data source whose agent query is in the given state. */
function renderRoute(agentQuery: Partial<UseQueryResult<AgentAnswer>>) {
  const workspace = {
    dataSource: { useAgentQuery: () => agentQuery as UseQueryResult<AgentAnswer> },
  } as unknown as AgentChatWorkspace;
  const deps: ChatScreenDeps = {
    workspace,
    fetchTask: () => Promise.resolve(undefined),
    refreshSessionLists: () => {},
  };
  const router = createMemoryRouter([{ path: '/chat', element: <ChatRoute /> }], {
    initialEntries: ['/chat?agentId=agent-1'],
  });
  return render(
    <ThemeProvider preference="light">
      <ChatScreenContext.Provider value={deps}>
        <RouterProvider router={router} />
      </ChatScreenContext.Provider>
    </ThemeProvider>,
  );
}

describe('ChatRoute', () => {
  it('should say that the agent could not be loaded and ask again on "Try again"', () => {
    const refetch = vi.fn();
    renderRoute({ isError: true, isLoading: false, data: undefined, refetch });
    expect(screen.getByRole('alert').textContent).toContain('Не удалось загрузить агента');
    fireEvent.click(screen.getByText('Повторить'));
    expect(refetch).toHaveBeenCalledTimes(1);
  });

  it('should spin while the agent loads, not report a failure', () => {
    renderRoute({ isError: false, isLoading: true, data: undefined, refetch: vi.fn() });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
