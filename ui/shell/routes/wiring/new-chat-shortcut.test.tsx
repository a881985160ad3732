import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { runningAgent, sessionsOf } from '../../root/testing/app-platform';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

const pressNewChat = () =>
  fireEvent.keyDown(window, { code: 'KeyO', key: 'O', ctrlKey: true, shiftKey: true });

/** The new-chat view: the agent's greeting over an input, no list tabs. */
async function expectNewChatViewOf(name: string) {
  expect(await screen.findByText(`Здравствуйте, я ${name}`)).toBeTruthy();
  expect(screen.queryByRole('radiogroup')).toBeNull();
}

describe('Ctrl+Shift+O', () => {
  it('opens a new chat with the agent on screen, from its home and from one of its chats', async () => {
    const agent = runningAgent('a2', 'Ассистент поддержки');
    const app = renderApp('/chat?agentId=a2', { agents: [agent], sessions: sessionsOf('a2', 2) });
    await screen.findByText('Chat 1');
    pressNewChat();
    await waitFor(() => expect(app.location()).toBe('/chat?agentId=a2&chatId='));
    await expectNewChatViewOf('Ассистент поддержки');

    await app.router.navigate('/chat?agentId=a2&chatId=a2-s2');
    await waitFor(() =>
      expect(screen.queryByText('Здравствуйте, я Ассистент поддержки')).toBeNull(),
    );
    pressNewChat();
    await waitFor(() => expect(app.location()).toBe('/chat?agentId=a2&chatId='));
    await expectNewChatViewOf('Ассистент поддержки');
  });

  // The shortcut listens once for the frame's whole life; a press must act on the page shown now.
  it('opens a new chat with the agent of the chat reached after the first page, not the first ready one', async () => {
    const app = renderApp('/settings', {
      agents: [runningAgent('a1', 'Юрист'), runningAgent('a2', 'Ассистент поддержки')],
      sessions: sessionsOf('a2', 1),
    });
    await screen.findByTestId('settings-screen');
    await app.router.navigate('/chat?agentId=a2&chatId=a2-s1');
    await waitFor(() => expect(screen.queryByTestId('settings-screen')).toBeNull());
    pressNewChat();
    await waitFor(() => expect(app.location()).toBe('/chat?agentId=a2&chatId='));
    await expectNewChatViewOf('Ассистент поддержки');
  });

  it('opens a new chat with the first ready agent of "My agents" when the page shows none', async () => {
    const app = renderApp('/settings', {
      agents: [
        { ...runningAgent('a0', 'Отчёты'), status: 'AGENT_STATUS_ON_LAUNCHING' },
        runningAgent('a1', 'Юрист'),
        runningAgent('a3', 'Финансы'),
      ],
    });
    await screen.findByTestId('settings-screen');
    pressNewChat();
    await waitFor(() => expect(app.location()).toBe('/chat?agentId=a1&chatId='));
    await expectNewChatViewOf('Юрист');
  });

  it('goes to the catalog when no agent is ready', async () => {
    const app = renderApp('/settings', {
      agents: [{ ...runningAgent('a0', 'Отчёты'), status: 'AGENT_STATUS_ON_LAUNCHING' }],
    });
    await screen.findByTestId('settings-screen');
    pressNewChat();
    await waitFor(() => expect(app.location()).toBe('/'));
    expect(await screen.findByTestId('catalog-screen')).toBeTruthy();
  });
});
