import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { runningAgent } from '../../root/testing/app-platform';
import { createFakeAgents, finishedTask } from '../../root/testing/fake-agent';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

/** The texts of the chat column, question and reply rows and the history notices, in order. */
function column(): string[] {
  const log = screen.getByRole('log');
  return [...log.querySelectorAll('[data-chat-message-root], [data-history-gap]')].map((row) =>
    row.hasAttribute('data-history-gap') ? 'GAP' : (row.textContent ?? '').trim(),
  );
}

function openChat(anchors: unknown[], agents: ReturnType<typeof createFakeAgents>) {
  return renderApp('/chat?agentId=a1&chatId=c1', {
    agents: [runningAgent('a1', 'Ассистент поддержки')],
    sessions: [{ id: 'c1', name: 'Сводка', agentId: 'a1', messageAnchors: anchors }],
    services: { agentFetch: agents.fetch },
  });
}

describe('a chat whose history fails to load in part', () => {
  it('says so in place of the missing turns and loads them on "Повторить"', async () => {
    const agents = createFakeAgents({
      t1: finishedTask('t1', 'Первый вопрос', 'Первый ответ'),
      t2: 'fails',
      t3: finishedTask('t3', 'Третий вопрос', 'Третий ответ'),
    });
    openChat(['t1', 't2', 't3'], agents);
    await screen.findByText('Третий ответ');
    const notice = await screen.findByText('Не удалось загрузить часть истории');
    expect(column()).toEqual([
      expect.stringContaining('Первый вопрос'),
      expect.stringContaining('Первый ответ'),
      'GAP',
      expect.stringContaining('Третий вопрос'),
      expect.stringContaining('Третий ответ'),
    ]);
    expect(notice.closest('[role="alert"]')).not.toBeNull();

    // The agent has the task again: the retry puts the turn where it belongs.
    agents.tasks.t2 = finishedTask('t2', 'Второй вопрос', 'Второй ответ');
    fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
    await screen.findByText('Второй ответ');
    expect(column()).toEqual([
      expect.stringContaining('Первый вопрос'),
      expect.stringContaining('Первый ответ'),
      expect.stringContaining('Второй вопрос'),
      expect.stringContaining('Второй ответ'),
      expect.stringContaining('Третий вопрос'),
      expect.stringContaining('Третий ответ'),
    ]);
    expect(screen.queryByText('Не удалось загрузить часть истории')).toBeNull();
  });

  it('keeps the notice while the turns still cannot be loaded, and shows it alone when nothing loads', async () => {
    const agents = createFakeAgents({ t1: 'fails', t2: 'fails' });
    openChat(['t1', 't2'], agents);
    await screen.findByText('Не удалось загрузить часть истории');
    expect(column()).toEqual(['GAP']);
    const asked = agents.asked.length;
    fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
    await waitFor(() => expect(agents.asked.length).toBe(asked + 2));
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Повторить' }).hasAttribute('disabled')).toBe(
        false,
      ),
    );
    expect(column()).toEqual(['GAP']);
  });
});

describe('a reply regenerated in an earlier session', () => {
  const regenerated = { taskId: 't1', regeneratedTasksId: ['t1b', 't1c'] };

  it('offers every version of the reply after a reopen, the newest first', async () => {
    const agents = createFakeAgents({
      t1: finishedTask('t1', 'Вопрос', 'Ответ первый'),
      t1b: finishedTask('t1b', 'Вопрос', 'Ответ второй'),
      t1c: finishedTask('t1c', 'Вопрос', 'Ответ третий'),
    });
    openChat([regenerated], agents);
    await screen.findByText('Ответ третий');
    expect(screen.getByText('3 из 3')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Предыдущая версия' }));
    expect(await screen.findByText('Ответ второй')).toBeTruthy();
    expect(screen.getByText('2 из 3')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Предыдущая версия' }));
    expect(await screen.findByText('Ответ первый')).toBeTruthy();
    expect(screen.getByText('1 из 3')).toBeTruthy();
    // One question: the versions are of the reply, not further turns.
    expect(screen.getAllByText('Вопрос')).toHaveLength(1);
  });

  it('leaves out a version the agent no longer gives', async () => {
    const agents = createFakeAgents({
      t1: finishedTask('t1', 'Вопрос', 'Ответ первый'),
      t1b: 'fails',
      t1c: finishedTask('t1c', 'Вопрос', 'Ответ третий'),
    });
    openChat([regenerated], agents);
    await screen.findByText('Ответ третий');
    expect(screen.getByText('2 из 2')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Предыдущая версия' }));
    expect(await screen.findByText('Ответ первый')).toBeTruthy();
    expect(screen.queryByText('Не удалось загрузить часть истории')).toBeNull();
  });
});
