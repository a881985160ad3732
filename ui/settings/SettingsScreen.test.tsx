import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host/testing/fake-host';
import { AuthRuntimeProvider } from '../auth';
import { fakeAuthRuntime } from '../auth/testing/fake-auth-runtime';
import { ThemeProvider } from '../kit';
import type { ConfirmFn } from './confirm';
import { NotificationSettingsScreen } from './NotificationSettingsScreen';
import { ScreenHostProvider } from './screen-host';
import { SettingsScreen } from './SettingsScreen';
import { InterfaceLanguageContext } from './language';
import { SettingsStorageProvider, type SettingsStorage } from './storage';

configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const auth = {
  logout: vi.fn(async () => ({ platformSessionMayBeOpen: false })),
};

let host: FakeHost;
let assign: ReturnType<typeof vi.fn>;

beforeEach(() => {
  host = createFakeHost({ haptic_feedback: () => null });
  assign = vi.fn();
  vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
  auth.logout.mockClear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

/** A storage over `data`; writes of the keys in `failing` reject like a full disk. */
function memoryStorage(data = new Map<string, string>(), failing = new Set<string>()) {
  const storage: SettingsStorage = {
    getItem: (key) => data.get(key) ?? null,
    setItem: async (key, value) => {
      if (failing.has(key)) throw new Error('store.save: No space left on device');
      data.set(key, value);
    },
  };
  return { storage, data };
}

function renderScreen(
  storage: SettingsStorage,
  props: { confirm?: ConfirmFn; tell?: (text: string) => Promise<void> } = {},
) {
  const queryClient = new QueryClient({
    defaultOptions: { queries: { retry: false }, mutations: { retry: false } },
  });
  const router = createMemoryRouter(
    [
      { path: '/settings', element: <SettingsScreen {...props} /> },
      { path: '/settings/decoration', element: <p>decoration</p> },
      { path: '/settings/notifications', element: <NotificationSettingsScreen /> },
    ],
    { initialEntries: ['/settings'] },
  );
  render(
    <ThemeProvider preference="light">
      <AuthRuntimeProvider runtime={fakeAuthRuntime(auth)}>
        <SettingsStorageProvider storage={storage}>
          <ScreenHostProvider host={host.host}>
            <QueryClientProvider client={queryClient}>
              {/* The root layout holds the language; its change is tested with the app composed. */}
              <InterfaceLanguageContext.Provider value={{ language: 'ru', setLanguage: vi.fn() }}>
                <RouterProvider router={router} />
              </InterfaceLanguageContext.Provider>
            </QueryClientProvider>
          </ScreenHostProvider>
        </SettingsStorageProvider>
      </AuthRuntimeProvider>
    </ThemeProvider>,
  );
  return router;
}

const switchNamed = (name: string) => screen.getByRole('switch', { name }) as HTMLButtonElement;
const checked = (name: string) => switchNamed(name).getAttribute('aria-checked');
const haptics = () => host.calls.filter((call) => call.cmd === 'haptic_feedback').length;

describe('SettingsScreen', () => {
  it('shows every switch on for a fresh installation, and stored values outside their set as on', async () => {
    const { storage } = memoryStorage(new Map([['@zentrova/tactile-feedback', 'TRUE']]));
    renderScreen(storage);
    await waitFor(() => expect(checked('Тактильный отклик')).toBe('true'));
    expect(checked('Исправлять орфографию')).toBe('true');
    fireEvent.click(screen.getByTestId('settings-notifications'));
    await waitFor(() => expect(checked('Новые сообщения')).toBe('true'));
  });

  it.each([
    { name: 'Тактильный отклик', stored: 'true', tactile: 'true', pulses: 0, written: 'false' },
    { name: 'Тактильный отклик', stored: 'false', tactile: 'false', pulses: 1, written: 'true' },
    { name: 'Исправлять орфографию', stored: 'true', tactile: 'true', pulses: 1, written: 'false' },
    {
      name: 'Исправлять орфографию',
      stored: 'true',
      tactile: 'false',
      pulses: 0,
      written: 'false',
    },
  ])(
    'switching "$name" from $stored with tactile feedback $tactile requests $pulses pulse(s)',
    async ({ name, stored, tactile, pulses, written }) => {
      const key =
        name === 'Тактильный отклик' ? '@zentrova/tactile-feedback' : '@zentrova/spell-check';
      const { storage, data } = memoryStorage(
        new Map([
          ['@zentrova/tactile-feedback', tactile],
          [key, stored],
        ]),
      );
      renderScreen(storage);
      await waitFor(() => expect(checked('Тактильный отклик')).toBe(tactile));
      await waitFor(() => expect(checked(name)).toBe(stored));
      fireEvent.click(switchNamed(name));
      await waitFor(() => expect(checked(name)).toBe(written));
      await waitFor(() => expect(data.get(key)).toBe(written));
      // Give a pulse that should not come the time to arrive anyway.
      await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
      expect(haptics()).toBe(pulses);
    },
  );

  it('tells of a failed write and returns the switch to the stored value', async () => {
    const failing = new Set(['@zentrova/spell-check', '@zentrova/notifications-new-message']);
    const { storage } = memoryStorage(new Map(), failing);
    renderScreen(storage);
    for (const name of ['Исправлять орфографию', 'Новые сообщения']) {
      if (name === 'Новые сообщения') fireEvent.click(screen.getByTestId('settings-notifications'));
      await waitFor(() => expect(checked(name)).toBe('true'));
      fireEvent.click(switchNamed(name));
      expect((await screen.findByRole('alert')).textContent).toBe(
        'Не удалось сохранить настройку. Попробуйте ещё раз.',
      );
      await waitFor(() => expect(checked(name)).toBe('true'));
    }
    expect(haptics()).toBe(0);
  });

  it('keeps the user signed in and on the screen when the sign-out is cancelled', async () => {
    const confirm = vi.fn<ConfirmFn>(async () => false);
    const router = renderScreen(memoryStorage().storage, { confirm });
    fireEvent.click(await screen.findByRole('button', { name: 'Выйти' }));
    await waitFor(() => expect(confirm).toHaveBeenCalledTimes(1));
    expect(confirm).toHaveBeenCalledWith({
      title: 'Выйти из аккаунта?',
      message: 'Вы выйдете из Miravel и вернётесь на экран входа.',
      okLabel: 'Выйти',
      cancelLabel: 'Отмена',
      destructive: true,
    });
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(auth.logout).not.toHaveBeenCalled();
    expect(assign).not.toHaveBeenCalled();
    expect(router.state.location.pathname).toBe('/settings');
  });

  it.each([
    { outcome: { platformSessionMayBeOpen: false }, told: false },
    { outcome: { platformSessionMayBeOpen: true }, told: true },
    { outcome: new Error('store.save: Permission denied'), told: true },
  ])('signs out on yes and lands on /login (told: $told)', async ({ outcome, told }) => {
    if (outcome instanceof Error) auth.logout.mockRejectedValueOnce(outcome);
    else auth.logout.mockResolvedValueOnce(outcome);
    const steps: string[] = [];
    assign.mockImplementation((path: string) => steps.push(`load ${path}`));
    const tell = vi.fn(async (_text: string) => {
      steps.push('told');
    });
    renderScreen(memoryStorage().storage, { confirm: async () => true, tell });
    fireEvent.keyDown(await screen.findByRole('button', { name: 'Выйти' }), { key: 'Enter' });
    await waitFor(() => expect(assign).toHaveBeenCalledWith('/login'));
    expect(auth.logout).toHaveBeenCalledTimes(1);
    expect(steps).toEqual(told ? ['told', 'load /login'] : ['load /login']);
    if (told) expect(tell.mock.calls[0]?.[0]).toMatch(/может остаться открытым/);
  });

  it('switches new-message notifications off and on from the notifications screen', async () => {
    const { storage, data } = memoryStorage();
    const router = renderScreen(storage);
    fireEvent.click(await screen.findByTestId('settings-notifications'));
    await waitFor(() => expect(router.state.location.pathname).toBe('/settings/notifications'));
    await waitFor(() => expect(checked('Новые сообщения')).toBe('true'));
    fireEvent.click(switchNamed('Новые сообщения'));
    await waitFor(() => expect(data.get('@zentrova/notifications-new-message')).toBe('false'));
    expect(checked('Новые сообщения')).toBe('false');
    fireEvent.click(switchNamed('Новые сообщения'));
    await waitFor(() => expect(data.get('@zentrova/notifications-new-message')).toBe('true'));
  });

  it('opens the decoration screen from its entry', async () => {
    const router = renderScreen(memoryStorage().storage);
    fireEvent.click(await screen.findByTestId('settings-decoration'));
    await waitFor(() => expect(router.state.location.pathname).toBe('/settings/decoration'));
  });
});
