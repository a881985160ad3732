/**
 * The desktop window that shows this page: its queries and actions (loaded on demand; the start
 * asks only whether the window is in full screen, `./window-start.ts`).
 *
 * `window.inner_size` answers {width, height} in physical px; `window.scale_factor` a number; the
 * `window.is_*` queries booleans; `window.theme` "light" or "dark". The actions answer null;
 * `window.set_size {width, height}` is in logical px.
 */
import type { HostCaller } from '../bridge';
import { WINDOW_COMMANDS } from '../commands/window';
import type { WindowFacility } from '../types';

type Action =
  | 'window.close'
  | 'window.minimize'
  | 'window.maximize'
  | 'window.unmaximize'
  | 'window.toggle_maximize';

export function windowCommands(
  host: HostCaller,
): Omit<WindowFacility, 'isFullscreen' | 'startDragging' | 'onResized' | 'installDragRegions'> {
  const call = host.commands(WINDOW_COMMANDS);
  const act = (cmd: Action) => async () => {
    await call(cmd);
  };
  return {
    innerSize: () => call('window.inner_size'),
    scaleFactor: () => call('window.scale_factor'),
    isMaximized: async () => (await call('window.is_maximized')) === true,
    isVisible: async () => (await call('window.is_visible')) === true,
    title: () => call('window.title'),
    theme: async () => ((await call('window.theme')) === 'dark' ? 'dark' : 'light'),
    close: act('window.close'),
    minimize: act('window.minimize'),
    maximize: act('window.maximize'),
    unmaximize: act('window.unmaximize'),
    toggleMaximize: act('window.toggle_maximize'),
    async setSize(width, height) {
      await call('window.set_size', { width, height });
    },
    async setFullscreen(fullscreen) {
      await call('window.set_fullscreen', { fullscreen });
    },
  };
}
