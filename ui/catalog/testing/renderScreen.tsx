import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { browserHost } from '../../host/testing/fake-host';
import { ThemeProvider } from '../../kit';
import { PlatformSourcesProvider } from '../../platform/queries';
import { createFakePlatform, type FakeRoute } from '../../platform/testing/fakePlatform';
import { ScreenHostProvider } from '../../settings';

/** A failure as the REST client reports a platform error answer. */
export function platformFailure(status: number, message: string): Error {
  return Object.assign(new Error(`Request failed with status code ${status}`), {
    response: { status, data: { code: 3, message } },
  });
}

/**
 * Renders `element` at `path` against an in-memory platform answered by `route` (the home page is
 * answered here). Queries are not retried, so a failure shows at once. Other routes render their
 * path, so a test can see where a screen navigated to. The host is a plain browser's.
 */
export function renderScreen(element: ReactNode, route: FakeRoute, path = '/') {
  const platform = createFakePlatform((request) =>
    request.url === '/me/home-page' ? { lastProjectId: 'proj-1' } : route(request),
  );
  const queryClient = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: 30_000 }, mutations: { retry: false } },
  });
  const router = createMemoryRouter(
    [
      { path: new URL(path, 'http://x').pathname, element },
      { path: '*', element: <p data-testid="elsewhere">elsewhere</p> },
    ],
    { initialEntries: [path] },
  );
  const view = render(
    <ThemeProvider preference="light">
      <QueryClientProvider client={queryClient}>
        <PlatformSourcesProvider services={platform.services}>
          <ScreenHostProvider host={browserHost()}>
            <RouterProvider router={router} />
          </ScreenHostProvider>
        </PlatformSourcesProvider>
      </QueryClientProvider>
    </ThemeProvider>,
  );
  const requests = (urlPart: string) =>
    platform.requests.filter((request) => request.url.includes(urlPart));
  return { ...view, router, queryClient, requests, all: platform.requests };
}
