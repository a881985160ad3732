import { QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthRuntimeProvider, type AuthRuntime } from '../../auth';
import { AUTH_SESSION_QUERY_KEY } from '../../auth/session';
import { ThemeProvider } from '../../kit';
import { PlatformSourcesProvider } from '../../platform/queries';
import { createQueryClient } from '../../platform/queryClient';
import { createFakePlatform, type RecordedRequest } from '../../platform/testing/fakePlatform';
import { ShellWindowProvider } from '../chrome/shell-window';
import { createFakeWindow } from '../root/testing/fake-window';
import { installFakeIntersectionObserver } from '../root/testing/intersection';
import { AppSidebar } from './AppSidebar';

vi.setConfig({ testTimeout: 30_000 });

interface Backend {
  agents: { id?: string; name?: string }[];
  agentTotal?: number;
  sessions: Record<string, unknown>[];
  /** Makes a request fail: return an error to throw. */
  fail?: (request: RecordedRequest) => Error | undefined;
}

function platformFor(backend: Backend) {
  return createFakePlatform((request) => {
    const failure = backend.fail?.(request);
    if (failure) throw failure;
    if (request.url === '/me/home-page') return { lastProjectId: 'p1' };
    if (request.url === '/p1/agents') {
      const offset = Number(request.params?.offset ?? 0);
      const limit = Number(request.params?.limit ?? 5);
      return {
        data: backend.agents.slice(offset, offset + limit),
        total: backend.agentTotal ?? backend.agents.length,
      };
    }
    if (request.url === '/p1/zentrova/sessions') {
      return { items: backend.sessions, total: backend.sessions.length };
    }
    const one = /^\/p1\/zentrova\/sessions\/(.+)$/.exec(request.url);
    if (one && request.method === 'GET') {
      return { session: backend.sessions.find((session) => session.id === one[1]) };
    }
    if (one && request.method === 'DELETE') {
      backend.sessions = backend.sessions.filter((session) => session.id !== one[1]);
      return null;
    }
    if (one && request.method === 'PATCH') {
      const session = backend.sessions.find((candidate) => candidate.id === one[1]);
      Object.assign(session ?? {}, { name: (request.body as { name: string }).name });
      return { session };
    }
    throw new Error(`unexpected ${request.method} ${request.url}`);
  });
}

function renderSidebar(
  backend: Backend,
  options: { selectedId?: string; answers?: boolean[]; profile?: Record<string, unknown> } = {},
) {
  const platform = platformFor(backend);
  const fake = createFakeWindow({ width: 1000, answers: options.answers ?? [] });
  const queryClient = createQueryClient();
  queryClient.setQueryData(AUTH_SESSION_QUERY_KEY, {
    isAuthenticated: true,
    profile: options.profile ?? { given_name: 'Анна', family_name: 'Демидова' },
    tokenData: null,
  });
  const navigate = vi.fn();
  const onDeleted = vi.fn();
  render(
    <ThemeProvider preference="light">
      {/* The session is in the cache already: the runtime is never asked. */}
      <AuthRuntimeProvider runtime={{} as AuthRuntime}>
        <QueryClientProvider client={queryClient}>
          <PlatformSourcesProvider services={platform.services}>
            <ShellWindowProvider value={fake.win}>
              <AppSidebar
                expanded
                selectedId={options.selectedId ?? '/'}
                settingsSelected={false}
                navigate={navigate}
                onOpenSearch={() => {}}
                onCollapse={() => {}}
                onDeleted={onDeleted}
              />
            </ShellWindowProvider>
          </PlatformSourcesProvider>
        </QueryClientProvider>
      </AuthRuntimeProvider>
    </ThemeProvider>,
  );
  return { ...platform, ...fake, navigate, onDeleted };
}

const rowIds = (prefix: string) =>
  [...document.querySelectorAll('[data-row-id]')]
    .map((row) => row.getAttribute('data-row-id') ?? '')
    .filter((id) => id.startsWith(prefix));
const row = (id: string) =>
  document.querySelector(`[data-row-id="${CSS.escape(id)}"]`) as HTMLElement;

/** Opens the row's menu and chooses `entry`. */
function choose(id: string, entry: string) {
  const target = row(id);
  fireEvent.pointerEnter(target);
  fireEvent.click(within(target).getByRole('button', { name: 'Другие действия' }));
  fireEvent.click(screen.getByRole('menuitem', { name: entry }));
}

const sevenAgents = Array.from({ length: 7 }, (_, index) => ({
  id: `a${index + 1}`,
  name: `Agent ${index + 1}`,
}));

let observer: ReturnType<typeof installFakeIntersectionObserver>;
beforeEach(() => {
  observer = installFakeIntersectionObserver();
});
afterEach(() => observer.restore());

describe('the agent section', () => {
  it('shows five agents folded, all loaded unfolded, and pages only while loaded differs from total', async () => {
    const { requests } = renderSidebar({ agents: sevenAgents, sessions: [] });
    const agentOffsets = () =>
      requests.filter((request) => request.url === '/p1/agents').map((r) => r.params?.offset);
    await waitFor(() => expect(rowIds('/chat?agentId=')).toHaveLength(5));
    expect(agentOffsets()).toEqual([0]);

    fireEvent.click(row('show-more'));
    await waitFor(() => expect(row('show-less')).toBeTruthy());
    act(() => observer.setInView(true));
    await waitFor(() => expect(rowIds('/chat?agentId=')).toHaveLength(7));
    expect(rowIds('/chat?agentId=')).toEqual(
      sevenAgents.map((agent) => `/chat?agentId=${agent.id}`),
    );

    // The end is in view again, but all 7 of 7 are loaded: nothing more is asked for.
    act(() => observer.setInView(false));
    act(() => observer.setInView(true));
    await act(async () => {});
    expect(agentOffsets()).toEqual([0, 5]);

    fireEvent.click(row('show-more'));
    await waitFor(() => expect(rowIds('/chat?agentId=')).toHaveLength(5));
    expect(row('show-less')).toBeNull();
  });

  it('drops agents without an id (a folded list then shows fewer) and names the nameless', async () => {
    renderSidebar({
      agents: [{ id: 'a1', name: 'Юрист' }, { name: 'no id' }, { id: 'a3' }, { id: '', name: 'x' }],
      sessions: [],
    });
    await waitFor(() =>
      expect(rowIds('/chat?agentId=')).toEqual(['/chat?agentId=a1', '/chat?agentId=a3']),
    );
    expect(row('/chat?agentId=a3').textContent).toContain('Агент без названия');
  });
});

describe('the profile block', () => {
  it.each([
    [{ given_name: 'Анна', family_name: 'Демидова', email: 'a@x' }, 'Анна Демидова'],
    [{ given_name: ' Анна ', family_name: '' }, 'Анна'],
    [{ family_name: 'Демидова' }, 'Демидова'],
    [{ given_name: '', family_name: '  ', email: 'demo@zentrova.test' }, 'demo@zentrova.test'],
    [{ given_name: 7, email: 'demo@zentrova.test' }, 'demo@zentrova.test'],
    [{ given_name: '', email: '' }, ''],
    [{}, ''],
  ])('names the user of %j "%s"', async (profile, shown) => {
    renderSidebar({ agents: [], sessions: [] }, { profile });
    expect((await screen.findByTestId('profile-block')).textContent).toBe(shown);
  });

  it('is named by the words it shows, followed by what it does', async () => {
    renderSidebar({ agents: [], sessions: [] });
    const block = await screen.findByTestId('profile-block');
    expect(block.textContent).toBe('Анна Демидова');
    expect(block.getAttribute('aria-label')).toBe('Анна Демидова — открыть настройки');
  });
});

describe('the sidebar controls', () => {
  it.each([
    ['sidebar-search-trigger', 'Поиск по чатам (Ctrl+K)'],
    ['sidebar-collapse', 'Скрыть боковую панель (Ctrl+B)'],
  ])('%s names its shortcut in its tooltip: %s', async (testId, tooltip) => {
    renderSidebar({ agents: [], sessions: [] });
    fireEvent.focus(await screen.findByTestId(testId));
    expect((await screen.findByRole('tooltip')).textContent).toBe(tooltip);
  });
});

describe('the chat list', () => {
  const hostile = [
    { id: 's1', agentId: 'a1', name: '<img src=x onerror=alert(1)><b>Отчёт</b>' },
    { id: 's2', agentId: 'a 1', name: '   ' },
    { id: 's3', agentId: 'a1', name: 'שלום עולם 🚀' },
    { id: 's4', agentId: 'a1', name: 'x'.repeat(2000) },
    { id: '', agentId: 'a1', name: 'no id' },
    { id: 's5', name: 'no agent' },
    // Rows are one per agent and chat: the same chat id under another agent is another chat,
    // the same chat listed again is not; an id with URL syntax stays inside its parameter.
    { id: 's1', agentId: 'a2', name: 'same id, other agent' },
    { id: 's1', agentId: 'a1', name: 'listed twice' },
    { id: 's6', agentId: 'a&b#c', name: '' },
    { id: 's7', agentId: 'a1', name: 42 },
    { id: 's8', agentId: '', name: 'blank agent' },
  ];

  it('shows every name as text, names blank chats, and drops chats without ids or with a name that is not text', async () => {
    renderSidebar({ agents: [], sessions: hostile });
    await waitFor(() => expect(rowIds('/chat?')).toHaveLength(6));
    expect(rowIds('/chat?')).toEqual([
      '/chat?agentId=a1&chatId=s1',
      '/chat?agentId=a%201&chatId=s2',
      '/chat?agentId=a1&chatId=s3',
      '/chat?agentId=a1&chatId=s4',
      '/chat?agentId=a2&chatId=s1',
      '/chat?agentId=a%26b%23c&chatId=s6',
    ]);
    expect(row('/chat?agentId=a1&chatId=s1').textContent).not.toContain('listed twice');
    expect(row('/chat?agentId=a%26b%23c&chatId=s6').textContent).toContain('Чат без названия');
    expect(row('/chat?agentId=a1&chatId=s1').textContent).toContain('<b>Отчёт</b>');
    expect(document.querySelector('img[src="x"]')).toBeNull();
    expect(row('/chat?agentId=a%201&chatId=s2').textContent).toContain('Чат без названия');
    expect(row('/chat?agentId=a1&chatId=s3').querySelector('bdi')?.textContent).toBe(
      'שלום עולם 🚀',
    );
  });

  it('deletes the open chat after confirmation and tells the frame, navigating nowhere itself', async () => {
    const open = '/chat?agentId=a1&chatId=s1';
    const { asked, navigate, requests, onDeleted } = renderSidebar(
      { agents: [], sessions: hostile.slice(0, 1) },
      { selectedId: open, answers: [true] },
    );
    await waitFor(() => expect(row(open)).toBeTruthy());
    expect(row(open).getAttribute('aria-current')).toBe('true');
    choose(open, 'Удалить');
    await waitFor(() => expect(row(open)).toBeNull());
    expect(asked).toEqual([
      {
        title: 'Удалить чат?',
        message: expect.stringContaining('<img src=x onerror=alert(1)><b>Отчёт</b>'),
        okLabel: 'Удалить',
        cancelLabel: 'Отмена',
        destructive: true,
      },
    ]);
    expect(
      requests.some((r) => r.method === 'DELETE' && r.url === '/p1/zentrova/sessions/s1'),
    ).toBe(true);
    expect(navigate).not.toHaveBeenCalled();
    expect(onDeleted).toHaveBeenCalledWith({ kind: 'chat', agentId: 'a1', chatId: 's1' });
  });

  it('keeps the chat when the deletion is not confirmed', async () => {
    const id = '/chat?agentId=a1&chatId=s3';
    const { requests } = renderSidebar(
      { agents: [], sessions: hostile.slice(2, 3) },
      { answers: [false] },
    );
    await waitFor(() => expect(row(id)).toBeTruthy());
    choose(id, 'Удалить');
    await act(async () => {});
    expect(row(id)).toBeTruthy();
    expect(requests.some((r) => r.method === 'DELETE')).toBe(false);
  });

  it.each([
    ['Request failed with status code 503', 'Request failed with status code 503'],
    // An error without words still gets a reason in the interface's language.
    [' ', 'неизвестная ошибка'],
  ])('keeps the row and says why when the deletion fails with %j', async (message, reason) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const id = '/chat?agentId=a1&chatId=s3';
    renderSidebar(
      {
        agents: [],
        sessions: hostile.slice(2, 3),
        fail: (r) => (r.method === 'DELETE' ? new Error(message) : undefined),
      },
      { answers: [true] },
    );
    await waitFor(() => expect(row(id)).toBeTruthy());
    choose(id, 'Удалить');
    await waitFor(() => expect(row(id).textContent).toContain(`Не удалось удалить чат: ${reason}`));
    expect(error).toHaveBeenCalledWith('[Sidebar] deleteChat failed:', expect.any(Error));
    error.mockRestore();
  });

  it('renames a chat inline and shows the new name', async () => {
    const id = '/chat?agentId=a1&chatId=s3';
    const { requests } = renderSidebar({ agents: [], sessions: [{ ...hostile[2]! }] });
    await waitFor(() => expect(row(id)).toBeTruthy());
    choose(id, 'Переименовать');
    const field = await screen.findByTestId('sidebar-rename-field');
    fireEvent.change(field, { target: { value: '  Новое имя  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(row(id).textContent).toContain('Новое имя'));
    expect(requests.find((r) => r.method === 'PATCH')?.body).toEqual({
      name: 'Новое имя',
      description: '',
      logoUri: '',
      isArchived: false,
    });
  });

  it.each([
    {
      name: 'a failed rename brings the old name back with the reason',
      typed: 'Новое имя',
      failPatch: true,
      gone: false,
      patched: true,
      message: 'Не удалось переименовать чат: Network Error',
    },
    {
      name: 'a rename of a chat gone from the platform says "Session not found"',
      typed: 'Новое имя',
      failPatch: false,
      gone: true,
      patched: false,
      message: 'Не удалось переименовать чат: Session not found',
    },
    {
      name: 'a name of blanks only is refused without a request',
      typed: ' \t ',
      failPatch: false,
      gone: false,
      patched: false,
      message: 'Название не может быть пустым',
    },
  ])('$name', async ({ typed, failPatch, gone, patched, message }) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const id = '/chat?agentId=a1&chatId=s3';
    const backend: Backend = {
      agents: [],
      sessions: [{ ...hostile[2]! }],
      fail: (r) => (failPatch && r.method === 'PATCH' ? new Error('Network Error') : undefined),
    };
    const { requests } = renderSidebar(backend);
    await waitFor(() => expect(row(id)).toBeTruthy());
    choose(id, 'Переименовать');
    const field = await screen.findByTestId('sidebar-rename-field');
    if (gone) backend.sessions = [];
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(row(id).textContent).toContain(message));
    expect(row(id).querySelector('bdi')?.textContent).toBe('שלום עולם 🚀');
    expect(requests.some((r) => r.method === 'PATCH')).toBe(patched);
    error.mockRestore();
  });
});
