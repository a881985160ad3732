import type { Confirmation, ShellWindow } from '../../chrome/shell-window';

export interface FakeWindowOptions {
  width: number;
  height?: number;
  inDesktopHost?: boolean;
  scale?: number;
  maximized?: boolean;
  /** The host keeps this minimum width, as the real window's size hints do. */
  minWidth?: number;
  /** The host answers a resize but the window never grows. */
  stuck?: boolean;
  /** Answers of the confirmation dialog, in order; no when they run out. */
  answers?: boolean[];
}

/**
 * A host window in memory: `setSize` resizes the page at once (as the host's configure event
 * would), and every call is recorded in order.
 */
export function createFakeWindow(options: FakeWindowOptions) {
  const calls: string[] = [];
  const asked: Confirmation[] = [];
  const answers = [...(options.answers ?? [])];
  const resizedHandlers = new Set<() => void>();
  const state = {
    width: options.width,
    height: options.height ?? 700,
    maximized: options.maximized ?? false,
    fullscreen: false,
  };
  const scale = options.scale ?? 1;
  const win: ShellWindow = {
    inDesktopHost: options.inDesktopHost ?? true,
    pageWidth: () => state.width,
    pageHeight: () => state.height,
    innerSize: async () => ({ width: state.width * scale, height: state.height * scale }),
    scaleFactor: async () => scale,
    setSize: async (width, height) => {
      calls.push(`setSize ${width}x${height}`);
      if (options.stuck) return;
      state.width = Math.max(width, options.minWidth ?? 0);
      state.height = height;
      resizedHandlers.forEach((handler) => handler());
    },
    isMaximized: async () => state.maximized,
    unmaximize: async () => {
      calls.push('unmaximize');
      state.maximized = false;
    },
    isFullscreen: async () => state.fullscreen,
    onResized: (handler) => {
      resizedHandlers.add(handler);
      return () => resizedHandlers.delete(handler);
    },
    nextFrame: async () => {},
    wait: async () => {},
    confirm: async (question) => {
      asked.push(question);
      return answers.shift() ?? false;
    },
  };
  return { win, calls, asked, state, resized: () => resizedHandlers.forEach((h) => h()) };
}
