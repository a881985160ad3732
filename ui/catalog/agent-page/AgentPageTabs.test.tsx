import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RecordedRequest } from '../../platform/testing/fakePlatform';
import { renderScreen } from '../testing/renderScreen';
import { ChatsTab } from './ChatsTab';
import { ToolsTab } from './ToolsTab';
import type { ChatPreviewRecord } from './chat-preview-text';

vi.setConfig({ testTimeout: 30_000 });

const chat: ChatPreviewRecord = {
  id: 'c1',
  name: 'Сводка',
  agentId: 'a1',
  updatedTime: '2026-03-05T10:00:00Z',
  messages: [
    { parts: [{ type: 'text', text: 'первый' }] },
    {
      parts: [
        { type: 'text', text: 'строка\nвторая' },
        { type: 'reasoning', text: 'x' },
      ],
    },
  ],
};

function sessionsRoute(failRename = false) {
  return (request: RecordedRequest) => {
    if (request.method === 'GET') return { session: { id: 'c1', name: 'Сводка' } };
    if (request.method === 'PATCH' && failRename) throw new Error('gateway down');
    return {};
  };
}

afterEach(() => vi.unstubAllGlobals());

describe('chats tab', () => {
  it.each([
    ['AGENT_STATUS_SUSPENDED', [chat], 'Агент недоступен'],
    ['AGENT_STATUS_SOMETHING_NEW', [chat], 'Агент недоступен'],
    ['AGENT_STATUS_PULLING', [chat], 'Агент запускается'],
    ['AGENT_STATUS_ON_CREATION', [], 'Агент запускается'],
    ['AGENT_STATUS_COOLED', [], 'Здесь появятся чаты'],
    [undefined, [], 'Здесь появятся чаты'],
    ['', [], 'Здесь появятся чаты'],
  ])('should show for %s (%j) "%s"', (status, chats, text) => {
    renderScreen(
      <ChatsTab agent={{ status, mcpServers: [] } as never} chats={chats} />,
      () => ({}),
    );
    expect(screen.getByRole('status').textContent).toContain(text);
    expect(screen.queryAllByTestId('chat-preview')).toHaveLength(0);
  });

  it('should list the chats with their last message on one line, date, and open one on a press', async () => {
    const { router } = renderScreen(
      <ChatsTab
        agent={{ status: 'AGENT_STATUS_RUNNING' }}
        chats={[chat, { ...chat, id: 'c 2', name: '<b>markup</b>', messages: [] }]}
        marker={<div data-testid="marker" />}
      />,
      () => ({}),
    );
    const rows = screen.getAllByTestId('chat-preview');
    expect(rows.map((row) => row.getAttribute('aria-label'))).toEqual(['Сводка', '<b>markup</b>']);
    expect(rows[0]?.textContent).toContain('строка вторая');
    expect(rows[0]?.textContent).toContain('05 марта');
    expect(screen.getByTestId('marker')).toBeTruthy();
    fireEvent.click(rows[1]!);
    await waitFor(() => expect(router.state.location.search).toBe('?agentId=a1&chatId=c%202'));
  });
});

describe('renaming a chat', () => {
  async function renameTo(draft: string, options: { failRename?: boolean } = {}) {
    const view = renderScreen(
      <ChatsTab agent={undefined} chats={[chat]} />,
      sessionsRoute(options.failRename),
    );
    fireEvent.click(screen.getByLabelText('Ещё'));
    fireEvent.click(await screen.findByText('Переименовать'));
    const field = await screen.findByLabelText<HTMLInputElement>('Переименовать');
    expect(field.value).toBe('Сводка');
    fireEvent.change(field, { target: { value: draft } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    return { ...view, updates: () => view.all.filter((r) => r.method === 'PATCH') };
  }

  it.each([
    ['the same name', 'Сводка'],
    ['the same name with blanks', '  Сводка \t'],
    ['blanks only', '   '],
  ])('should send nothing for %s and leave rename mode', async (_case, draft) => {
    const { updates } = await renameTo(draft);
    expect(updates()).toEqual([]);
    expect(screen.queryByLabelText('Переименовать')).toBeNull();
    expect(screen.getByTestId('chat-preview').getAttribute('aria-label')).toBe('Сводка');
    // Left by the keyboard: the focus is back on the row, not lost to the page.
    expect(document.activeElement).toBe(screen.getByTestId('chat-preview'));
  });

  it('should send a new name trimmed', async () => {
    const { updates } = await renameTo('  Новое имя  ');
    await waitFor(() => expect(updates()).toHaveLength(1));
    expect(updates()[0]?.body).toMatchObject({ name: 'Новое имя' });
    await waitFor(() => expect(screen.queryByLabelText('Переименовать')).toBeNull());
    expect(document.activeElement).toBe(screen.getByTestId('chat-preview'));
  });

  it('should give the focus back to the row when Escape leaves rename mode', async () => {
    renderScreen(<ChatsTab agent={undefined} chats={[chat]} />, sessionsRoute());
    fireEvent.click(screen.getByLabelText('Ещё'));
    fireEvent.click(await screen.findByText('Переименовать'));
    const field = await screen.findByLabelText<HTMLInputElement>('Переименовать');
    fireEvent.keyDown(field, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByLabelText('Переименовать')).toBeNull());
    expect(document.activeElement).toBe(screen.getByTestId('chat-preview'));
  });

  it.each([
    ['just inside the limit', 'я'.repeat(255), 1],
    ['just outside the limit', 'я'.repeat(256), 0],
    ['of 10,000 characters', 'я'.repeat(10_000), 0],
  ])('should judge a name %s', async (_case, draft, sent) => {
    const { updates } = await renameTo(draft);
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    expect(updates()).toHaveLength(sent);
    if (sent === 0) {
      // Refused in words, and the draft stays for the user to shorten.
      expect(screen.getByRole('alert').textContent).toBe('Название не длиннее 255 символов');
      expect(screen.getByLabelText<HTMLInputElement>('Переименовать').value).toBe(draft);
    }
  });

  it('should show the old name again when the rename fails', async () => {
    const { updates } = await renameTo('Другое', { failRename: true });
    await waitFor(() => expect(updates()).toHaveLength(1));
    await waitFor(() => expect(screen.queryByLabelText('Переименовать')).toBeNull());
    expect(screen.getByTestId('chat-preview').textContent).toContain('Сводка');
  });
});

describe('deleting a chat', () => {
  it.each([
    ['the open chat: back to the agent page', '/chat?agentId=a1&chatId=c1', true, '?agentId=a1'],
    ['another chat: the route stays', '/chat?agentId=a1&chatId=c9', true, '?agentId=a1&chatId=c9'],
    ['nothing when not confirmed', '/chat?agentId=a1&chatId=c1', false, '?agentId=a1&chatId=c1'],
  ])('should delete %s', async (_case, path, confirmed, search) => {
    const confirm = vi.fn(() => confirmed);
    vi.stubGlobal('confirm', confirm);
    const { router, all } = renderScreen(
      <ChatsTab agent={undefined} chats={[chat]} />,
      () => ({}),
      path,
    );
    fireEvent.click(screen.getByLabelText('Ещё'));
    fireEvent.click(await screen.findByText('Удалить'));
    await waitFor(() => expect(confirm).toHaveBeenCalled());
    expect(confirm.mock.calls[0]).toEqual([
      'Удалить чат?\n\nЭто действие нельзя отменить. Все сообщения будут удалены навсегда.',
    ]);
    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    expect(all.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual(
      confirmed ? ['/proj-1/zentrova/sessions/c1'] : [],
    );
    expect(router.state.location.search).toBe(search);
  });

  it('should say so when the delete fails', async () => {
    vi.stubGlobal('confirm', () => true);
    renderScreen(<ChatsTab agent={undefined} chats={[chat]} />, (request) => {
      if (request.method === 'DELETE') throw new Error('gateway down');
      return {};
    });
    fireEvent.click(screen.getByLabelText('Ещё'));
    fireEvent.click(await screen.findByText('Удалить'));
    expect((await screen.findByRole('alert')).textContent).toBe('Не удалось удалить чат');
  });
});

describe('tools tab and MCP details', () => {
  const agent = {
    status: 'AGENT_STATUS_RUNNING',
    mcpServers: [
      { mcpServerId: 'm1', name: 'crm-connector', status: 'MCP_SERVER_STATUS_COOLED' },
      { mcpServerId: 'm2', name: 'ledger', status: 'MCP_SERVER_STATUS_NEW_ONE' },
      { name: 'no-status' },
      { name: 'blank-status', status: '' },
      { name: 'inherited', status: 'toString' },
    ],
  } as never;

  it('should show each server with its status dot and label', () => {
    renderScreen(<ToolsTab agent={agent} />, () => ({}));
    const rows = screen.getAllByTestId('mcp-server-row');
    const shown = rows.map((row) => [
      row.textContent,
      row.querySelector('[data-accent]')?.getAttribute('data-accent'),
    ]);
    expect(shown).toEqual([
      ['crm-connectorПодключенПодробнее', 'indigo'],
      ['ledgerНеизвестноПодробнее', 'gray'],
      ['no-statusНеизвестноПодробнее', 'gray'],
      ['blank-statusНеизвестноПодробнее', 'gray'],
      ['inheritedНеизвестноПодробнее', 'gray'],
    ]);
  });

  it('should show plain values and nine bullets for secrets, never the secret', async () => {
    renderScreen(<ToolsTab agent={agent} />, () => ({
      mcpServer: {
        name: 'crm-connector',
        status: 'MCP_SERVER_STATUS_RUNNING',
        environmentOptions: {
          rawEnvs: { CRM_URL: 'https://crm', PAGE: { defaultValue: '50' }, EMPTY: {} },
          secretEnvs: { CRM_TOKEN: { id: 'sec-crm-token-value', version: 'ver-1' } },
        },
      },
    }));
    fireEvent.click(within(screen.getAllByTestId('mcp-server-row')[0]!).getByText('Подробнее'));
    const details = await screen.findByTestId('mcp-details');
    await waitFor(() => expect(within(details).getAllByTestId('mcp-variable')).toHaveLength(4));
    const values = within(details)
      .getAllByTestId('mcp-variable')
      .map((row) => [row.querySelector('dt')?.textContent, row.querySelector('dd')?.textContent]);
    expect(values).toEqual([
      ['CRM_URL', 'https://crm'],
      ['PAGE', '50'],
      ['EMPTY', ''],
      ['CRM_TOKEN', '•••••••••'],
    ]);
    expect(details.textContent).not.toContain('sec-crm-token-value');
    expect(details.textContent).not.toContain('ver-1');
    fireEvent.click(within(details).getByText('Ок'));
    await waitFor(() => expect(screen.queryByTestId('mcp-details')).toBeNull());
  });

  it('should note a server without variables', async () => {
    renderScreen(<ToolsTab agent={agent} />, () => ({
      mcpServer: { name: 'ledger' },
    }));
    fireEvent.click(within(screen.getAllByTestId('mcp-server-row')[1]!).getByText('Подробнее'));
    expect(await screen.findByText('Нет переменных в MCP сервере')).toBeTruthy();
  });
});
