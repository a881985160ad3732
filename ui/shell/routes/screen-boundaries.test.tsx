import { act, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, Link, Outlet, type RouteObject } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initLocalization } from '../../i18n';
import { ThemeProvider } from '../../kit';
import { createRoutes } from './routes';
import { withScreenBoundaries } from './screen-boundaries';

beforeAll(() => {
  initLocalization();
});

/** Every route with a path in the tree, by path, with whether it has an error boundary. */
function screens(routes: RouteObject[]): Record<string, boolean> {
  return Object.fromEntries(
    routes.flatMap((route) => [
      ...(route.path !== undefined ? [[route.path, route.errorElement !== undefined]] : []),
      ...Object.entries(screens(route.children ?? [])),
    ]),
  );
}

describe('screen error boundaries', () => {
  it('stand on every screen of the app', () => {
    const all = screens(createRoutes({ prefetchScreens: vi.fn() }));
    expect(Object.keys(all)).toEqual(expect.arrayContaining(['/', '/chat', '/settings', '/login']));
    expect(Object.entries(all).filter(([, guarded]) => !guarded)).toEqual([]);
  });

  it('keep a screen that fails to draw to its place: the frame stays and it can be tried again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let broken = true;
    function Failing() {
      if (broken) throw new TypeError('text.replace is not a function');
      return <p>Чат на месте</p>;
    }
    const router = createMemoryRouter(
      withScreenBoundaries([
        {
          element: (
            <div>
              <nav>
                <Link to="/other">Другой экран</Link>
              </nav>
              <Outlet />
            </div>
          ),
          children: [
            { path: '/chat', element: <Failing /> },
            { path: '/other', element: <p>Другой экран открыт</p> },
          ],
        },
      ]),
      { initialEntries: ['/chat'] },
    );
    render(
      <ThemeProvider>
        <RouterProvider router={router} />
      </ThemeProvider>,
    );
    expect((await screen.findByRole('alert')).textContent).toContain(
      'Не удалось показать этот экран',
    );
    expect(screen.getByRole('link', { name: 'Другой экран' })).toBeTruthy();

    broken = false;
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
    });
    expect(await screen.findByText('Чат на месте')).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('link', { name: 'Другой экран' }));
    });
    expect(await screen.findByText('Другой экран открыт')).toBeTruthy();
    vi.restoreAllMocks();
  });
});
