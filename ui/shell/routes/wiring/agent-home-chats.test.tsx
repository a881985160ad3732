import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { runningAgent, sessionsOf } from '../../root/testing/app-platform';
import { installFakeIntersectionObserver } from '../../root/testing/intersection';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

let observer: ReturnType<typeof installFakeIntersectionObserver>;
beforeEach(() => {
  observer = installFakeIntersectionObserver();
});
afterEach(() => observer.restore());

const rows = () => screen.queryAllByTestId('chat-preview');
const sessionPages = (app: ReturnType<typeof renderApp>) =>
  app.requests
    .filter((request) => request.url === '/p1/zentrova/sessions' && request.params?.agentId)
    .map((request) => request.params?.offset);

describe("the agent home's chats tab", () => {
  it('reaches every chat of an agent with more than one page as the end of the list comes into view', async () => {
    const app = renderApp('/chat?agentId=a1', {
      agents: [runningAgent('a1', 'Ассистент поддержки')],
      sessions: sessionsOf('a1', 17),
    });
    await waitFor(() => expect(rows()).toHaveLength(10));
    act(() => observer.setInView(true));
    await waitFor(() => expect(rows()).toHaveLength(17));
    expect(rows().at(-1)?.getAttribute('aria-label')).toBe('Chat 17');
    // Two pages, and no third one asked for past the end, however long the marker stays in view.
    act(() => observer.setInView(true));
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(sessionPages(app)).toEqual([0, 10]);
  });

  it('says it is loading while the first page is on its way, not that there are no chats', async () => {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    renderApp('/chat?agentId=a1', {
      agents: [runningAgent('a1')],
      sessions: sessionsOf('a1', 3),
      hold: (request) =>
        request.url === '/p1/zentrova/sessions' && request.params?.agentId ? held : undefined,
    });
    expect(await screen.findByText('Загрузка чатов…')).toBeTruthy();
    expect(screen.queryByText('Здесь появятся чаты')).toBeNull();
    release();
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(screen.queryByText('Загрузка чатов…')).toBeNull();
  });

  it('says when the chats cannot be loaded, and asks again on "Повторить"', async () => {
    let down = true;
    renderApp('/chat?agentId=a1', {
      agents: [runningAgent('a1')],
      sessions: sessionsOf('a1', 2),
      fail: (request) =>
        down && request.url === '/p1/zentrova/sessions' ? new Error('gateway down') : undefined,
    });
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('Не удалось загрузить чаты агента');
    down = false;
    fireEvent.click(screen.getByText('Повторить'));
    await waitFor(() => expect(rows()).toHaveLength(2));
  });

  it('lists no chats while the agent has no address to open them at', async () => {
    const app = renderApp('/chat?agentId=a1', {
      agents: [{ ...runningAgent('a1'), publicUrl: '  ' }],
      sessions: sessionsOf('a1', 3),
    });
    await waitFor(() => expect(sessionPages(app)).toEqual([0]));
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    expect(screen.getByText('Здесь появятся чаты')).toBeTruthy();
    expect(rows()).toHaveLength(0);
  });
});
