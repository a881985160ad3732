/**
 * The window's width and full-screen state for the screen that shows the chrome row. Refreshed at
 * start, on every resize of the page, when the window gains focus or the document becomes visible,
 * and inside the host on the next frame after each "window-resized" event. A failed question about
 * full screen counts as "not in full screen".
 */
import { useEffect, useState } from 'react';
import type { ShellWindow } from './shell-window';
import { useShellWindow } from './shell-window';

export interface WindowState {
  windowWidth: number;
  isFullscreen: boolean;
  isDesktopApp: boolean;
}

/**
 * Starts watching `win`; `onChange` receives each refreshed state. Returns the function that ends
 * every subscription (a late answer after it changes nothing).
 */
export function watchWindowState(
  win: ShellWindow,
  onChange: (state: WindowState) => void,
): () => void {
  let active = true;
  const refresh = async () => {
    const windowWidth = win.pageWidth();
    let isFullscreen = false;
    if (win.inDesktopHost) {
      try {
        isFullscreen = (await win.isFullscreen()) === true;
      } catch {
        isFullscreen = false;
      }
    }
    if (active) onChange({ windowWidth, isFullscreen, isDesktopApp: win.inDesktopHost });
  };
  const onEvent = () => void refresh();
  window.addEventListener('resize', onEvent);
  window.addEventListener('focus', onEvent);
  const onVisibility = () => {
    if (document.visibilityState === 'visible') void refresh();
  };
  document.addEventListener('visibilitychange', onVisibility);
  const unsubscribeResized = win.inDesktopHost
    ? win.onResized(() => void win.nextFrame().then(refresh))
    : () => {};
  void refresh();
  return () => {
    active = false;
    window.removeEventListener('resize', onEvent);
    window.removeEventListener('focus', onEvent);
    document.removeEventListener('visibilitychange', onVisibility);
    unsubscribeResized();
  };
}

export function useWindowState(): WindowState {
  const win = useShellWindow();
  const [state, setState] = useState<WindowState>(() => ({
    windowWidth: win.pageWidth(),
    isFullscreen: false,
    isDesktopApp: win.inDesktopHost,
  }));
  useEffect(
    () =>
      watchWindowState(win, (next) =>
        setState((current) =>
          current.windowWidth === next.windowWidth &&
          current.isFullscreen === next.isFullscreen &&
          current.isDesktopApp === next.isDesktopApp
            ? current
            : next,
        ),
      ),
    [win],
  );
  return state;
}
