import { act, configure, render, screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { browserHost } from '../../../host/testing/fake-host';
import type { Host } from '../../../host/types';
import { Text } from '../../../kit';
import { fakeAppStoreHost } from '../../../storage/testing/fake-app-store-host';
import { createAppServices } from '../../root/app-services';
import { AppServicesProvider } from '../../root/AppServicesProvider';
import { RootLayout } from './RootLayout';
import { createRoutes } from '../routes';
import { beginStartupReads } from '../../root/startup-reads';

// Generous waits: on a loaded machine the first render of the app takes a while.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

// The sign-in gate is replaced by one that admits at once and records that it ran; the route
// tests below are about where each route is drawn, not about signing in.
const gateRuns = vi.hoisted(() => ({ count: 0 }));
vi.mock('../../../auth', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../auth')>()),
  AuthGate: ({ children }: { children: ReactNode }) => {
    gateRuns.count += 1;
    return <>{children}</>;
  },
}));

const realMatchMedia = window.matchMedia;

/** Makes the system colour scheme report dark or light. */
function systemScheme(dark: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: dark && query.includes('prefers-color-scheme: dark'),
    media: query,
    onchange: null,
    addEventListener: () => {},
    removeEventListener: () => {},
    addListener: () => {},
    removeListener: () => {},
    dispatchEvent: () => false,
  })) as typeof window.matchMedia;
}

/** A desktop host whose store file holds `stored`; it records what the body showed at app_ready. */
function desktopHost(stored: Record<string, unknown>) {
  const app = fakeAppStoreHost();
  app.files.set('zentrova.app.json', new Map(Object.entries(stored)) as never);
  const atReady: { theme: string | null; blur: string; headlineSize: string }[] = [];
  app.host.handle({
    app_ready: () => {
      atReady.push({
        theme: document.body.getAttribute('data-theme'),
        blur: document.body.style.getPropertyValue('--top-blur-bg'),
        headlineSize:
          (document.querySelector('[data-text-style="headline"]') as HTMLElement | null)?.style
            .fontSize ?? '',
      });
      return null;
    },
  });
  return { ...app, atReady, services: () => pageServices(app.host.host) };
}

/** The services of a page in a plain browser, or inside the desktop host (a fake one). */
const pageServices = (host: Host = browserHost()) =>
  createAppServices({
    host,
    location: {
      protocol: host.kind === 'desktop' ? 'zentrova-app:' : 'http:',
      hostname: 'localhost',
    },
  });

function renderRoute(path: string) {
  const router = createMemoryRouter(createRoutes(), { initialEntries: [path] });
  return {
    router,
    ...render(
      <AppServicesProvider services={pageServices()}>
        <RouterProvider router={router} />
      </AppServicesProvider>,
    ),
  };
}

/** The root layout around a single text, to watch the start-up apart from any screen. */
function renderRoot(services = pageServices()) {
  const router = createMemoryRouter([
    {
      element: <RootLayout />,
      children: [{ path: '/', element: <Text textStyle="headline">probe</Text> }],
    },
  ]);
  return render(
    <AppServicesProvider services={services}>
      <RouterProvider router={router} />
    </AppServicesProvider>,
  );
}

beforeEach(() => {
  gateRuns.count = 0;
  systemScheme(false);
  localStorage.clear();
  document.body.removeAttribute('data-theme');
  document.body.removeAttribute('style');
});

afterEach(() => {
  window.matchMedia = realMatchMedia;
});

/** The start-up sequence's last three marks, in their order; returns all its marks. */
function expectLastStartupMarksInOrder(): PerformanceEntry[] {
  const marks = performance
    .getEntriesByType('mark')
    .filter((entry) => entry.name.startsWith('zentrova:startup:'));
  expect(marks.map((entry) => entry.name).slice(-3)).toEqual([
    'zentrova:startup:appearance-applied',
    'zentrova:startup:app-settings-fetched',
    'zentrova:startup:app-ready',
  ]);
  return marks;
}

describe('start-up in the desktop host', () => {
  it('applies the stored appearance and fetches the app settings before reporting ready', async () => {
    const host = desktopHost({
      '@zentrova/theme-preference': 'dark',
      '@zentrova/text-size': 'xxxLarge',
      '@zentrova/spell-check': 'false',
    });
    renderRoot(host.services());
    await waitFor(() => expect(host.atReady).toHaveLength(1));
    expect(host.atReady[0]).toEqual({
      theme: 'dark',
      blur: 'rgba(44, 44, 46, 0.5)',
      headlineSize: '20px',
    });

    const order = host.host.calls.map((call) =>
      call.cmd === 'store.get' ? `get ${String(call.args.key)}` : call.cmd,
    );
    expect(order[0]).toBe('store.load');
    expect(order.at(-1)).toBe('app_ready');
    const ready = order.indexOf('app_ready');
    for (const key of [
      'theme-preference',
      'text-size',
      'bold',
      'tactile-feedback',
      'spell-check',
    ]) {
      expect(order.indexOf(`get @zentrova/${key}`), key).toBeGreaterThan(0);
      expect(order.indexOf(`get @zentrova/${key}`), key).toBeLessThan(ready);
    }
    expect(document.body.style.backgroundColor).toBe('rgba(30, 30, 30, 1)');
    const marks = expectLastStartupMarksInOrder();
    expect((marks.at(-1) as PerformanceMark).detail).toEqual({ theme: 'dark' });
  });

  it('takes the settings reads begun before the first render, asking the store for each key once', async () => {
    const host = desktopHost({
      '@zentrova/theme-preference': 'dark',
      '@zentrova/bold': 'true',
      '@zentrova/tactile-feedback': 'false',
    });
    const services = host.services();
    const reads = beginStartupReads(services);
    expect(beginStartupReads(services)).toBe(reads);
    // Both answers are in before anything is drawn.
    expect(await reads.appearance).toEqual({
      themePreference: 'dark',
      textSize: 'Large',
      bold: true,
    });
    expect(await reads.appSettings).toEqual({ tactileFeedback: false, spellCheck: true });

    renderRoot(services);
    // The first render is already drawn in the stored appearance, not in the initial light one.
    expect(document.body.getAttribute('data-theme')).toBe('dark');
    await waitFor(() => expect(host.atReady).toHaveLength(1));
    expect(host.atReady[0]!.theme).toBe('dark');
    const gets = host.host.calls
      .filter((call) => call.cmd === 'store.get')
      .map((call) => String(call.args.key));
    expect(gets.sort()).toEqual(
      ['bold', 'language', 'spell-check', 'tactile-feedback', 'text-size', 'theme-preference'].map(
        (key) => `@zentrova/${key}`,
      ),
    );
    expectLastStartupMarksInOrder();
  });

  it('starts light and follows a dark system once "system" is read', async () => {
    systemScheme(true);
    const host = desktopHost({ '@zentrova/theme-preference': 'system' });
    renderRoot(host.services());
    expect(document.body.getAttribute('data-theme')).toBe('light');
    expect(document.body.style.getPropertyValue('--top-blur-bg')).toBe('rgba(246, 246, 246, 0.55)');
    await waitFor(() => expect(host.atReady).toHaveLength(1));
    expect(host.atReady[0]?.theme).toBe('dark');
    expect(host.atReady[0]?.blur).toBe('rgba(44, 44, 46, 0.5)');
  });

  it('still reports ready with the defaults when the store fails, and survives a failing app_ready', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const host = desktopHost({});
      host.host.handle({
        'store.load': () => {
          throw new Error('Could not read zentrova.app.json: Permission denied');
        },
      });
      let readyTheme: string | null = null;
      host.host.handle({
        app_ready: () => {
          readyTheme = document.body.getAttribute('data-theme');
          throw new Error('Command app_ready not found');
        },
      });
      renderRoot(host.services());
      await act(() => vi.advanceTimersByTimeAsync(2000));
      await waitFor(() =>
        expect(host.host.calls.filter((call) => call.cmd === 'app_ready')).toHaveLength(1),
      );
      // "system" by default, and the system is light.
      expect(readyTheme).toBe('light');
      expect(screen.getByText('probe')).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('start-up in a plain browser', () => {
  it('reads the settings from local storage and requests no host command', async () => {
    localStorage.setItem('@zentrova/theme-preference', 'dark');
    localStorage.setItem('@zentrova/bold', 'true');
    renderRoot();
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('dark'));
    await waitFor(() =>
      expect(
        (document.querySelector('[data-text-style="headline"]') as HTMLElement).style.fontWeight,
      ).toBe('700'),
    );
    expect(window.__ZENTROVA_HOST__).toBeUndefined();
  });
});

describe('routes', () => {
  it('shows the not-found content beside the sidebar, without the settings header, for integrations', async () => {
    renderRoute('/settings/integrations');
    expect(await screen.findByTestId('not-found')).toBeTruthy();
    expect(screen.getByTestId('main-layout')).toBeTruthy();
    expect(screen.queryByTestId('settings-layout')).toBeNull();
    await waitFor(() => expect(document.title).toBe('404: This page could not be found.'));
  });

  it.each(['/404', '/no/such/route'])(
    'shows %s as the not-found page without the main layout',
    async (path) => {
      renderRoute(path);
      expect(await screen.findByTestId('not-found')).toBeTruthy();
      expect(screen.queryByTestId('main-layout')).toBeNull();
    },
  );

  it('keeps the sign-in screens outside the main layout and its gate', async () => {
    renderRoute('/login');
    expect(await screen.findByTestId('login-button')).toBeTruthy();
    expect(screen.queryByTestId('main-layout')).toBeNull();
    expect(gateRuns.count).toBe(0);
    renderRoute('/settings/notifications');
    expect(await screen.findByTestId('notification-settings-screen')).toBeTruthy();
    expect(gateRuns.count).toBeGreaterThan(0);
  });

  it('offers the kit gallery in development builds, outside the main layout', async () => {
    renderRoute('/gallery');
    // The gallery module loads on first use, which takes a while in a cold test run.
    expect(
      (await screen.findAllByRole('switch', undefined, { timeout: 15_000 })).length,
    ).toBeGreaterThan(0);
    expect(screen.queryByTestId('main-layout')).toBeNull();
  }, 30_000);

  it('frames the notifications route in the settings layout with its title', async () => {
    renderRoute('/settings/notifications');
    expect(await screen.findByTestId('notification-settings-screen')).toBeTruthy();
    expect(screen.getByRole('heading').textContent).toBe('Уведомления');
    expect(screen.getByTestId('main-layout').contains(screen.getByTestId('settings-layout'))).toBe(
      true,
    );
  });
});
