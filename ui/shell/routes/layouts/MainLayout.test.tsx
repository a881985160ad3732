import { configure, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { describe, expect, it, vi } from 'vitest';
import { AppServicesProvider } from '../../root/AppServicesProvider';
import { createRoutes } from '../routes';
import { createTestServices } from '../../root/testing/test-services';

// Generous waits: on a loaded machine the first render of the app takes a while.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

function renderApp(path: string, signedIn: boolean) {
  const graph = createTestServices({ signedIn });
  // The screens load when drawn; prefetching them would outlive the test.
  const prefetchScreens = vi.fn();
  const router = createMemoryRouter(createRoutes({ prefetchScreens }), { initialEntries: [path] });
  render(
    <AppServicesProvider services={graph.services}>
      <RouterProvider router={router} />
    </AppServicesProvider>,
  );
  return { router, prefetchScreens, ...graph };
}

describe('the main layout behind the sign-in gate', () => {
  it('shows the brand screen until the gate decides, then sends a signed-out user to the login screen', async () => {
    const { router, prefetchScreens } = renderApp('/settings', false);
    const brand = screen.getByTestId('brand-screen');
    expect(screen.getByAltText('Zentrova').getAttribute('src')).toBe('/desktop-splash.svg');
    expect(brand.textContent).toBe('Developed by Miravel');
    expect(screen.queryByTestId('settings-layout')).toBeNull();
    await waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(await screen.findByTestId('login-button')).toBeTruthy();
    expect(screen.queryByTestId('main-layout')).toBeNull();
    // The signed-in screens are not loaded for a user who has not signed in.
    expect(prefetchScreens).not.toHaveBeenCalled();
  });

  it('admits a signed-in user to the settings frame, reading appearance from the graph only', async () => {
    const { router, authService, settings, services, prefetchScreens } = renderApp(
      '/settings',
      true,
    );
    expect(await screen.findByTestId('settings-layout')).toBeTruthy();
    expect(router.state.location.pathname).toBe('/settings');
    expect(authService.ensureValidAccessToken).toHaveBeenCalled();
    // The start-up ran against this graph's own settings storage and query cache.
    await waitFor(() => expect(services.queryClient.getQueryData(['APP_SETTINGS'])).toBeTruthy());
    expect(settings.data.size).toBe(0);
    expect(localStorage.length).toBe(0);
    // Once admitted, the other signed-in screens are loaded while the page is idle.
    expect(prefetchScreens).toHaveBeenCalled();
  });
});
