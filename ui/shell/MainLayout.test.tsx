import { configure, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { describe, expect, it, vi } from 'vitest';
import { createRoutes } from './routes';

// Generous waits: on a loaded machine the first render of the app takes a while.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

describe('the main layout behind the sign-in gate', () => {
  it('shows the brand screen until the gate decides, then sends a signed-out user to the login screen', async () => {
    const router = createMemoryRouter(createRoutes(), { initialEntries: ['/settings'] });
    render(<RouterProvider router={router} />);
    const brand = screen.getByTestId('brand-screen');
    expect(screen.getByAltText('Zentrova').getAttribute('src')).toBe('/desktop-splash.svg');
    expect(brand.textContent).toBe('Developed by Miravel');
    expect(screen.queryByTestId('settings-layout')).toBeNull();
    await waitFor(() => expect(router.state.location.pathname).toBe('/login'));
    expect(await screen.findByTestId('login-button')).toBeTruthy();
    expect(screen.queryByTestId('main-layout')).toBeNull();
  });
});
