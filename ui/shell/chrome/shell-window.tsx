/**
 * What the shell needs of the window that shows the page: the page's own size, the host window's
 * queries and actions, its "resized" event and its confirmation dialog. It is made from the host
 * the composition root handed down (the desktop window's facility; outside the desktop host every
 * query answers from the page and nothing is resized). Tests hand in a fake through
 * `ShellWindowProvider`.
 */
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { Confirmation, Host, PhysicalSize } from '../../host/types';
import { useOptionalAppServices } from '../root/AppServicesProvider';

export type { Confirmation, PhysicalSize };

export interface ShellWindow {
  /** Whether the page runs inside the desktop host. */
  readonly inDesktopHost: boolean;
  /** The page's inner width and height in CSS px. */
  pageWidth(): number;
  pageHeight(): number;
  /** The host window's inner size in physical px and its scale factor. */
  innerSize(): Promise<PhysicalSize>;
  scaleFactor(): Promise<number>;
  /** Asks for a logical inner size; the host keeps the window's minimum size. */
  setSize(width: number, height: number): Promise<void>;
  isMaximized(): Promise<boolean>;
  unmaximize(): Promise<void>;
  isFullscreen(): Promise<boolean>;
  /** Subscribes to the host's "window-resized" event; returns the unsubscribe. */
  onResized(handler: () => void): () => void;
  /** Resolves on the next display frame. */
  nextFrame(): Promise<void>;
  wait(ms: number): Promise<void>;
  /**
   * Asks `confirmation`: the host's message dialog (warning kind when destructive), else the
   * browser's own confirmation; true for yes, and no when neither can ask.
   */
  confirm(confirmation: Confirmation): Promise<boolean>;
}

const nextFrame = () =>
  new Promise<void>((resolve) => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });

/** The window of this page as `host` (the desktop host, or the browser) offers it. */
export function createShellWindow(host: Pick<Host, 'kind' | 'window' | 'dialog'>): ShellWindow {
  const { window: hostWindow, dialog } = host;
  return {
    inDesktopHost: host.kind === 'desktop',
    pageWidth: () => window.innerWidth,
    pageHeight: () => window.innerHeight,
    innerSize: hostWindow.innerSize,
    scaleFactor: hostWindow.scaleFactor,
    setSize: hostWindow.setSize,
    isMaximized: hostWindow.isMaximized,
    unmaximize: hostWindow.unmaximize,
    isFullscreen: hostWindow.isFullscreen,
    onResized: (handler) => hostWindow.onResized(() => handler()),
    nextFrame,
    wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    confirm: dialog.askConfirmation,
  };
}

const ShellWindowContext = createContext<ShellWindow | null>(null);

export function ShellWindowProvider({
  value,
  children,
}: {
  value: ShellWindow;
  children?: ReactNode;
}) {
  return <ShellWindowContext.Provider value={value}>{children}</ShellWindowContext.Provider>;
}

/** The window given by the nearest provider, else the page's own over the services' host. */
export function useShellWindow(): ShellWindow {
  const given = useContext(ShellWindowContext);
  const host = useOptionalAppServices()?.host;
  const own = useMemo(() => (host ? createShellWindow(host) : undefined), [host]);
  const win = given ?? own;
  if (!win) {
    throw new Error('The window is missing: render inside the app services or a window provider');
  }
  return win;
}
