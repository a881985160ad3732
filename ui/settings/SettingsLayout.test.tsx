import { configure, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { describe, expect, it, vi } from 'vitest';
import { SettingsLayout, type SettingsSidebarControl } from './SettingsLayout';
import { SettingsLayoutProvider, useSettingsLayout } from './SettingsLayoutContext';

// Generous waits: on a loaded machine the first render of the app takes a while.
configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

function TitledScreen() {
  const { setTitle } = useSettingsLayout();
  useEffect(() => {
    setTitle('Своя страница');
    return () => setTitle(undefined);
  }, [setTitle]);
  return <p>custom</p>;
}

function renderSettings(entries: string[], sidebar?: SettingsSidebarControl) {
  const router = createMemoryRouter(
    [
      {
        element: <SettingsLayout sidebar={sidebar} />,
        children: [
          { path: '/settings', element: <p>settings screen</p> },
          { path: '/settings/decoration', element: <p>decoration screen</p> },
          { path: '/settings/custom', element: <TitledScreen /> },
        ],
      },
    ],
    { initialEntries: entries, initialIndex: entries.length - 1 },
  );
  render(
    <SettingsLayoutProvider>
      <RouterProvider router={router} />
    </SettingsLayoutProvider>,
  );
  return router;
}

// Found by the names a screen reader announces for them.
const button = (name: 'settings-back' | 'settings-forward') =>
  screen.getByRole<HTMLButtonElement>('button', {
    name: name === 'settings-back' ? 'Назад' : 'Вперёд',
  });

describe('SettingsLayout', () => {
  it('goes back, then forward once, with forward disabled again afterwards', async () => {
    const router = renderSettings(['/settings', '/settings/decoration']);
    expect(screen.getByRole('heading').textContent).toBe('Оформление');
    expect(button('settings-forward').disabled).toBe(true);

    fireEvent.click(button('settings-back'));
    expect(await screen.findByText('settings screen')).toBeTruthy();
    expect(router.state.location.pathname).toBe('/settings');
    expect(screen.getByRole('heading').textContent).toBe('Настройки');
    expect(button('settings-forward').disabled).toBe(false);

    fireEvent.click(button('settings-forward'));
    expect(await screen.findByText('decoration screen')).toBeTruthy();
    expect(button('settings-forward').disabled).toBe(true);
  });

  it('prefers the title a screen sets over the one of the path', async () => {
    renderSettings(['/settings/custom']);
    expect(await screen.findByText('custom')).toBeTruthy();
    expect(screen.getByRole('heading').textContent).toBe('Своя страница');
  });

  it('offers the expand control only while the sidebar is collapsed', () => {
    const toggleSidebar = vi.fn();
    renderSettings(['/settings'], { collapsed: true, toggleSidebar });
    fireEvent.click(screen.getByRole('button', { name: 'Показать боковую панель' }));
    expect(toggleSidebar).toHaveBeenCalledTimes(1);
  });

  it('has no expand control while the sidebar is expanded', () => {
    renderSettings(['/settings'], { collapsed: false, toggleSidebar: () => {} });
    expect(screen.queryByRole('button', { name: 'Показать боковую панель' })).toBeNull();
  });
});

describe('useSettingsLayout', () => {
  it('reports its use outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useSettingsLayout())).toThrow(
      'useSettingsLayout must be used within SettingsLayoutProvider',
    );
    vi.restoreAllMocks();
  });
});
