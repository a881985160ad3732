import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ShellWindowProvider } from '../chrome/shell-window';
import { createFakeWindow, type FakeWindowOptions } from '../root/testing/fake-window';
import { SidebarLayoutProvider, useSidebarLayout } from './SidebarLayout';

function setup(options: FakeWindowOptions) {
  const fake = createFakeWindow(options);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <ShellWindowProvider value={fake.win}>
      <SidebarLayoutProvider>{children}</SidebarLayoutProvider>
    </ShellWindowProvider>
  );
  const hook = renderHook(() => useSidebarLayout(), { wrapper });
  return { ...fake, hook };
}

/** Collapses, expands and collapses again; returns the window calls of each step. */
async function cycle(options: FakeWindowOptions, maximizeWhileOpen = false) {
  const { hook, calls, state } = setup(options);
  act(() => hook.result.current.toggleSidebar());
  expect(hook.result.current.sidebarExpanded).toBe(false);
  await act(async () => {});
  const afterFirstCollapse = calls.splice(0);

  act(() => hook.result.current.setSidebarExpanded(true));
  await waitFor(() => expect(hook.result.current.sidebarExpanded).toBe(true));
  const onExpand = calls.splice(0);
  const widthWhenShown = state.width;

  if (maximizeWhileOpen) state.maximized = true;
  act(() => hook.result.current.toggleSidebar());
  await waitFor(() => expect(hook.result.current.sidebarExpanded).toBe(false));
  await act(async () => {});
  return { afterFirstCollapse, onExpand, widthWhenShown, onCollapse: calls.splice(0) };
}

describe('the sidebar layout state and the window around it', () => {
  it.each([
    {
      name: 'a 600 px window grows to 880 px and shrinks to 640 px',
      window: { width: 600 },
      onExpand: ['setSize 880x700'],
      widthWhenShown: 880,
      onCollapse: ['setSize 640x700'],
    },
    {
      name: 'a 640 px window is still too narrow: it grows and shrinks back to 640 px',
      window: { width: 640 },
      onExpand: ['setSize 920x700'],
      widthWhenShown: 920,
      onCollapse: ['setSize 640x700'],
    },
    {
      name: 'a 641 px window is wide enough and is never resized',
      window: { width: 641 },
      onExpand: [],
      widthWhenShown: 641,
      onCollapse: [],
    },
    {
      name: 'a 1000 px window is never resized',
      window: { width: 1000 },
      onExpand: [],
      widthWhenShown: 1000,
      onCollapse: [],
    },
    {
      name: 'a window maximised while open leaves the maximised state before it narrows',
      window: { width: 600 },
      maximizeWhileOpen: true,
      onExpand: ['setSize 880x700'],
      widthWhenShown: 880,
      onCollapse: ['unmaximize', 'setSize 640x700'],
    },
    {
      name: 'the host minimum (720 px) wins over the requested narrowing',
      window: { width: 600, minWidth: 720 },
      onExpand: ['setSize 880x700'],
      widthWhenShown: 880,
      onCollapse: ['setSize 640x700'],
    },
    {
      name: 'a scale factor of 2 measures the window in logical pixels',
      window: { width: 600, scale: 2 },
      onExpand: ['setSize 880x700'],
      widthWhenShown: 880,
      onCollapse: ['setSize 640x700'],
    },
  ])('$name', async ({ window, maximizeWhileOpen, onExpand, widthWhenShown, onCollapse }) => {
    const result = await cycle(window, maximizeWhileOpen);
    // The first collapse follows no widening, so it leaves the window alone.
    expect(result.afterFirstCollapse).toEqual([]);
    expect(result).toMatchObject({ onExpand, widthWhenShown, onCollapse });
  });

  it('narrows from the width at the moment of collapse, not the width before the expansion', async () => {
    const { hook, calls, state } = setup({ width: 600 });
    act(() => hook.result.current.toggleSidebar());
    act(() => hook.result.current.toggleSidebar());
    await waitFor(() => expect(hook.result.current.sidebarExpanded).toBe(true));
    state.width = 1200; // the user widened the window meanwhile
    calls.length = 0;
    act(() => hook.result.current.toggleSidebar());
    await waitFor(() => expect(calls).toEqual(['setSize 920x700']));
  });

  it('stays collapsed when the window cannot grow, and narrows nothing afterwards', async () => {
    const { hook, calls } = setup({ width: 600, stuck: true });
    act(() => hook.result.current.toggleSidebar());
    await act(async () => hook.result.current.toggleSidebar());
    await act(async () => {});
    expect(hook.result.current.sidebarExpanded).toBe(false);
    expect(calls).toEqual(['setSize 880x700']);
    act(() => hook.result.current.setSidebarExpanded(false));
    await act(async () => {});
    expect(calls).toEqual(['setSize 880x700']);
  });

  it('stays collapsed and logs when the host fails the resize', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { hook, win } = setup({ width: 600 });
    win.setSize = async () => {
      throw new Error('The window main is closed');
    };
    act(() => hook.result.current.toggleSidebar());
    await act(async () => hook.result.current.toggleSidebar());
    await act(async () => {});
    expect(hook.result.current.sidebarExpanded).toBe(false);
    expect(error).toHaveBeenCalledWith(
      'error expandSidebarWithOptionalWindowGrow',
      expect.any(Error),
    );
    error.mockRestore();
  });

  it('opens at once outside the desktop host and never touches the window', async () => {
    const { hook, calls } = setup({ width: 500, inDesktopHost: false });
    act(() => hook.result.current.toggleSidebar());
    act(() => hook.result.current.toggleSidebar());
    expect(hook.result.current.sidebarExpanded).toBe(true);
    expect(calls).toEqual([]);
  });

  it('ignores values other than yes and no, and reports use outside the provider', () => {
    const { hook } = setup({ width: 1000 });
    act(() => hook.result.current.setSidebarExpanded('no' as unknown as boolean));
    expect(hook.result.current.sidebarExpanded).toBe(true);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useSidebarLayout())).toThrow(
      'useSidebarLayout must be used within SidebarLayoutProvider',
    );
    error.mockRestore();
  });
});
