import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OPENING_REFRESH_FLAG } from '../../auth/auth-service';
import { TOKENS_KEY } from '../../auth/persistence';
import { BUILD_PROFILE } from '../../config/profile';
import { browserHost } from '../../host/testing/fake-host';
import { PlatformSourcesProvider, useAllSessions } from '../../platform/queries';
import { fakeAppStoreHost } from '../../storage/testing/fake-app-store-host';
import { QueryClientProvider } from '@tanstack/react-query';
import { createAppServices } from './app-services';
import { createTestServices } from './testing/test-services';
import type { AppServices } from './app-services';

const inAnHour = () => Math.floor(Date.now() / 1000) + 3600;

beforeEach(() => {
  localStorage.clear();
  // The once-per-page-session renewal is not what these tests are about.
  sessionStorage.setItem(OPENING_REFRESH_FLAG, '1');
});
afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
});

describe('the composition root', () => {
  it('inside the host sends platform calls through the host with the stored token, and keeps settings in the app store file', async () => {
    const app = fakeAppStoreHost();
    app.files.set(
      'zentrova.app.json',
      new Map([[TOKENS_KEY, JSON.stringify({ accessToken: 'at-1', expiresAt: inAnHour() })]]),
    );
    let reads = 0;
    app.host.handle({
      'http.fetch': () => ({ status: 200, statusText: 'OK', url: '', headers: [] }),
      'http.read_body': () =>
        reads++ === 0 ? { done: false, data: btoa('{"lastProjectId":"p1"}') } : { done: true },
      app_ready: () => null,
    });
    const fetchSpy = vi.fn();
    vi.stubGlobal('fetch', fetchSpy);

    const services = createAppServices({
      host: app.host.host,
      location: { protocol: 'zentrova-app:', hostname: 'localhost' },
    });
    expect(await services.platform.getHomePage()).toMatchObject({ lastProjectId: 'p1' });
    const sent = app.host.calls.find((call) => call.cmd === 'http.fetch')!.args;
    expect(sent.url).toBe(`${BUILD_PROFILE.consoleBaseUrl}/u-api/bff-console/v1/me/home-page`);
    expect(sent.headers).toContainEqual(['authorization', 'Bearer at-1']);
    expect(fetchSpy).not.toHaveBeenCalled();

    await services.settingsStorage.setItem('@zentrova/bold', 'true');
    expect(app.value('@zentrova/bold')).toBe('true');
    expect(localStorage.length).toBe(0);
    await services.reportReady();
    expect(app.host.calls.at(-1)?.cmd).toBe('app_ready');
  });

  it('in a browser on a loopback address uses the page fetch on its own origin and local storage', async () => {
    const fetchSpy = vi.fn(
      async (_url: string, _init: RequestInit) =>
        new Response('{"lastProjectId":"p2"}', { status: 200 }),
    );
    vi.stubGlobal('fetch', fetchSpy);
    const services = createAppServices({
      host: browserHost(),
      location: { protocol: 'http:', hostname: '127.0.0.1' },
    });
    expect(await services.platform.getHomePage()).toMatchObject({ lastProjectId: 'p2' });
    expect(fetchSpy.mock.calls[0]![0]).toBe('/u-api/bff-console/v1/me/home-page');
    // Signed out: no bearer token is sent.
    expect(new Headers(fetchSpy.mock.calls[0]![1].headers).has('authorization')).toBe(false);

    await services.settingsStorage.setItem('@zentrova/bold', 'true');
    expect(localStorage.getItem('@zentrova/bold')).toBe('true');
    await expect(services.reportReady()).resolves.toBeUndefined();
    expect(window.__ZENTROVA_HOST__).toBeUndefined();
  });

  it('builds a separate graph each time: two pages share no service and no cached data', () => {
    const environment = { host: browserHost() };
    const first = createAppServices(environment);
    const second = createAppServices(environment);
    for (const key of ['appStore', 'auth', 'platform', 'queryClient'] as const) {
      expect(first[key], key).not.toBe(second[key]);
    }
  });
});

function SessionNames() {
  const sessions = useAllSessions('');
  return <p>{sessions.data ? sessions.data.items.map((s) => s.name).join(', ') : 'loading'}</p>;
}

function renderWith(services: AppServices) {
  return render(
    <QueryClientProvider client={services.queryClient}>
      <PlatformSourcesProvider services={services.platform}>
        <SessionNames />
      </PlatformSourcesProvider>
    </QueryClientProvider>,
  );
}

const platformWith = (name: string) => (request: { url: string }) =>
  request.url === '/me/home-page'
    ? { lastProjectId: 'p1' }
    : { items: [{ id: `id-${name}`, name }], total: 1 };

describe('a screen over a graph of fakes', () => {
  it.each([
    ['the first test', 'Alpha'],
    ['the next test', 'Beta'],
  ])('%s sees only its own platform answers', async (_name, sessionName) => {
    const graph = createTestServices({ platformRoute: platformWith(sessionName) });
    renderWith(graph.services);
    expect(await screen.findByText(sessionName)).toBeTruthy();
    expect(graph.requests.map((request) => request.url)).toEqual([
      '/me/home-page',
      '/p1/zentrova/sessions',
    ]);
  });
});
