import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { RouterProvider, createMemoryRouter, useLocation } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initLocalization } from '../i18n';
import { ThemeProvider } from '../kit';
import { AuthGate } from './AuthGate';
import { AuthRuntimeProvider } from './AuthRuntimeContext';
import { LoginPage } from './LoginPage';
import { OAuthReturnPage, countdownText } from './OAuthReturnPage';
import { browserHost, createFakeHost } from '../host/testing/fake-host';
import type { AuthDeps, AuthService } from './auth-service';
import { createAuthRuntime, type AuthRuntime } from './service';
import { TEST_AUTH_CONFIG, fakeAuthRuntime } from './testing/fake-auth-runtime';

const service = {
  initialize: vi.fn(async () => null),
  ensureValidAccessToken: vi.fn(async () => false),
  isAuthenticated: vi.fn(() => false),
  getUserProfile: vi.fn(() => null),
  getTokenData: vi.fn(() => null),
  completeLogin: vi.fn(async (_url: string) => ({ accessToken: 'at' })),
  prepareLogin: vi.fn(async () => ({ authorizationUrl: 'http://idp/auth?state=s1' })),
  sessionEnded: new Set<() => void>(),
  onSessionEnded(listener: () => void) {
    this.sessionEnded.add(listener);
    return () => this.sessionEnded.delete(listener);
  },
};

const runtime = fakeAuthRuntime(service);

beforeAll(() => {
  initLocalization();
});
beforeEach(() => {
  sessionStorage.clear();
  vi.clearAllMocks();
  service.ensureValidAccessToken.mockResolvedValue(false);
  service.isAuthenticated.mockReturnValue(false);
});
afterEach(() => {
  vi.useRealTimers();
  window.history.replaceState(null, '', '/');
});

function Where() {
  const location = useLocation();
  return <div data-testid="where">{location.pathname + location.search}</div>;
}

function renderAt(path: string, element: ReactNode, withRuntime: AuthRuntime = runtime) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  // The gate reads the page's own address, as the host loads it.
  window.history.replaceState(null, '', path);
  const router = createMemoryRouter(
    [
      {
        path: '/',
        element: (
          <>
            {element}
            <Where />
          </>
        ),
      },
      {
        path: '/login',
        element: (
          <>
            <LoginPage />
            <Where />
          </>
        ),
      },
      { path: '/oauth-return', element: element },
    ],
    { initialEntries: [path] },
  );
  render(
    <QueryClientProvider client={queryClient}>
      <AuthRuntimeProvider runtime={withRuntime}>
        <ThemeProvider>
          <RouterProvider router={router} />
        </ThemeProvider>
      </AuthRuntimeProvider>
    </QueryClientProvider>,
  );
  return { router, queryClient };
}

const gated = (
  <AuthGate>
    <div data-testid="app">app</div>
  </AuthGate>
);

describe('AuthGate', () => {
  it('should complete a return once and, on a reload with the same code and state, not exchange again', async () => {
    const { router } = renderAt('/?code=abc&state=s1', gated);
    await screen.findByTestId('app');
    expect(service.completeLogin).toHaveBeenCalledTimes(1);
    expect(service.completeLogin.mock.calls[0]![0]).toContain('code=abc&state=s1');
    expect(sessionStorage.getItem('agent-oauth:s1')).toBe('1');
    expect(router.state.location.pathname + router.state.location.search).toBe('/');

    renderAt('/?code=abc&state=s1', gated);
    await screen.findAllByTestId('app');
    expect(service.completeLogin).toHaveBeenCalledTimes(1);
  });

  it('should key a return without state by the first 32 characters of the code, and forget it on failure', async () => {
    const code = 'x'.repeat(40);
    service.completeLogin.mockRejectedValueOnce(new Error('No matching state found in storage'));
    const { router } = renderAt(`/?code=${code}`, gated);
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(router.state.location.search).toBe(
      `?error=${encodeURIComponent('Вход устарел или был начат в другом окне. Начните вход заново.')}`,
    );
    expect(sessionStorage.getItem(`agent-oauth:${'x'.repeat(32)}`)).toBeNull();
  });

  it('should send a provider error to the login page with its description', async () => {
    const { router } = renderAt('/?error=access_denied', gated);
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(router.state.location.search).toBe('?error=access_denied');
    expect(await screen.findByTestId('login-error')).toHaveProperty('textContent', 'access_denied');
  });

  it('should send a user without a valid session to /login, and let a signed-in one stay', async () => {
    const { router } = renderAt('/', gated);
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(screen.queryByTestId('app')).toBeNull();

    service.ensureValidAccessToken.mockResolvedValue(true);
    renderAt('/', gated);
    expect(await screen.findByTestId('app')).toBeTruthy();
  });

  it('should not read the token store again at start: the runtime initialises the service, the gate only checks it', async () => {
    const started = { ...service, initialize: vi.fn(async () => null) };
    started.ensureValidAccessToken.mockResolvedValue(true);
    const withRealRuntime = createAuthRuntime({
      config: TEST_AUTH_CONFIG,
      inDesktopHost: false,
      createService: () => started as unknown as AuthService,
      deps: {} as AuthDeps,
      openInSystemBrowser: async () => {},
      loopback: browserHost().loopback,
      deepLinks: browserHost().deepLinks,
    });
    renderAt('/', gated, withRealRuntime);
    expect(await screen.findByTestId('app')).toBeTruthy();
    expect(started.initialize).toHaveBeenCalledTimes(1);
  });

  it('should leave the layout for the login page with a notice as soon as the grant is refused', async () => {
    service.ensureValidAccessToken.mockResolvedValue(true);
    const { router } = renderAt('/', gated);
    await screen.findByTestId('app');
    await vi.waitFor(() => expect(service.sessionEnded.size).toBe(1));
    await act(async () => {
      for (const listener of service.sessionEnded) listener();
    });
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(screen.queryByTestId('app')).toBeNull();
    expect(await screen.findByTestId('login-error')).toHaveProperty(
      'textContent',
      'Сеанс завершён. Войдите снова.',
    );
  });

  it('should re-check the session when the window becomes visible again', async () => {
    service.ensureValidAccessToken.mockResolvedValue(true);
    const { router } = renderAt('/', gated);
    await screen.findByTestId('app');
    service.ensureValidAccessToken.mockResolvedValue(false);
    await act(async () => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/login'), {
      timeout: 5000,
    });
  });
});

describe('LoginPage', () => {
  it('should say the app waits for the browser and let the user cancel the wait', async () => {
    const { host } = createFakeHost({ oauth_begin_loopback: () => null });
    {
      const inHost = fakeAuthRuntime(service, { inDesktopHost: true, loopback: host.loopback });
      renderAt('/login', <LoginPage />, inHost);
      fireEvent.click(await screen.findByRole('button', { name: 'Вход по Miravel ID' }));
      expect((await screen.findByTestId('login-waiting')).textContent).toBe(
        'Завершите вход в открывшемся окне браузера.',
      );
      expect(screen.getByRole('button', { name: 'Вход по Miravel ID' })).toHaveProperty(
        'disabled',
        true,
      );
      await vi.waitFor(() => expect(inHost.running.loopback).toBe(true));
      fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
      await vi.waitFor(() => expect(screen.queryByTestId('login-waiting')).toBeNull());
      expect(screen.getByRole('button', { name: 'Вход по Miravel ID' })).toHaveProperty(
        'disabled',
        false,
      );
      expect(screen.queryByTestId('login-error')).toBeNull();
    }
  });

  it('should show the texts, keep the error parameter until the sign-in fails with its own message', async () => {
    service.prepareLogin.mockRejectedValueOnce(new Error('Discovery failed'));
    renderAt('/login?error=Old%20problem', <LoginPage />);
    expect(
      await screen.findByText('Для продолжения работы, авторизуйтесь через Miravel ID.'),
    ).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Условиями использования' })).toBeTruthy();
    expect(screen.getByAltText('Miravel Logo')).toBeTruthy();
    expect(screen.getByTestId('login-error').textContent).toBe('Old problem');

    fireEvent.click(screen.getByRole('button', { name: 'Вход по Miravel ID' }));
    await vi.waitFor(() =>
      expect(screen.getByTestId('login-error').textContent).toBe('Discovery failed'),
    );
  });

  it('should go on to / without the form when already signed in', async () => {
    service.isAuthenticated.mockReturnValue(true);
    service.ensureValidAccessToken.mockResolvedValue(true);
    const { router } = renderAt('/login', <LoginPage />);
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(screen.queryByTestId('login-page')).toBeNull();
  });
});

describe('OAuthReturnPage', () => {
  it('should count down 3, 2, 1 after success and close the tab at 3 s', async () => {
    vi.useFakeTimers();
    const close = vi.spyOn(window, 'close').mockImplementation(() => {});
    renderAt('/oauth-return?code=c&state=s', <OAuthReturnPage />);
    expect(screen.getByText('Завершаем вход…')).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText('Готово')).toBeTruthy();
    const chip = () => screen.getByTestId('oauth-return-chip').textContent;
    expect(chip()).toBe('Вкладка закроется через 3 с');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(chip()).toBe('Вкладка закроется через 2 с');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(chip()).toBe('Вкладка закроется через 1 с');
    expect(close).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(chip()).toBe('Закрываем вкладку…');
    expect(close).toHaveBeenCalledTimes(1);
    expect(countdownText(0)).toBe('Закрываем вкладку…');
  });

  it('should show the failure in place', async () => {
    service.completeLogin.mockRejectedValueOnce(new Error('No matching state found in storage'));
    renderAt('/oauth-return?code=c&state=zzz', <OAuthReturnPage />);
    expect(await screen.findByText('Что-то пошло не так')).toBeTruthy();
    expect(screen.getByTestId('oauth-return-text').textContent).toBe(
      'Вход устарел или был начат в другом окне. Начните вход заново.',
    );
    expect(screen.getByText('Закройте вкладку и попробуйте снова')).toBeTruthy();
  });
});
