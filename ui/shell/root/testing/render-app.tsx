/**
 * Test support: the whole app drawn at a route, as the page composes it (the route table, the
 * layouts, the lazy screens) over the test services graph and a platform in memory. Tests of the
 * wiring between screens start here rather than from a component with its props handed in.
 */
import { configure, render } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { vi } from 'vitest';
import { createRoutes } from '../../routes/routes';
import type { AppServices } from '../app-services';
import { AppServicesProvider } from '../AppServicesProvider';
import { createAppPlatform, type AppPlatformOptions } from './app-platform';
import { createTestServices } from './test-services';

// Generous waits: on a loaded machine the first render of the app and its lazy screens takes a while.
configure({ asyncUtilTimeout: 10_000 });

export interface RenderAppOptions extends AppPlatformOptions {
  /** Members of the services graph to replace (the agent fetch, the settings storage, …). */
  services?: Partial<AppServices>;
}

export function renderApp(path: string, options: RenderAppOptions = {}) {
  const { services: overrides, ...platformOptions } = options;
  const platform = createAppPlatform(platformOptions);
  const graph = createTestServices({ platformRoute: platform.route, ...overrides });
  const router = createMemoryRouter(createRoutes({ prefetchScreens: vi.fn() }), {
    initialEntries: [path],
  });
  const view = render(
    <AppServicesProvider services={graph.services}>
      <RouterProvider router={router} />
    </AppServicesProvider>,
  );
  /** The route the page shows: path and query. */
  const location = () => router.state.location.pathname + router.state.location.search;
  return { ...graph, ...view, router, platform: platform.state, location };
}
