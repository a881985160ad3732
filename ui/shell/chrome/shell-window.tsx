/**
 * What the shell needs of the window that shows the page: the page's own size, the host window's
 * queries and actions, its "resized" event and its confirmation dialog. The desktop implementation goes through
 * `ui/host/window`; outside the host every query answers from the page and nothing is resized.
 * Tests hand in a fake through `ShellWindowProvider`.
 */
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { useOptionalAppServices } from '../root/AppServicesProvider';
import * as hostDialog from '../../host/dialog';
import * as hostWindow from '../../host/window';

export interface PhysicalSize {
  width: number;
  height: number;
}

/** A yes/no question before a change that cannot be undone. */
export interface Confirmation {
  title: string;
  message: string;
  okLabel: string;
  cancelLabel: string;
  destructive: boolean;
}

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

async function confirmWith(inDesktopHost: boolean, question: Confirmation): Promise<boolean> {
  if (inDesktopHost) {
    return hostDialog.confirm(question.message, {
      title: question.title,
      kind: question.destructive ? 'warning' : 'info',
      okLabel: question.okLabel,
      cancelLabel: question.cancelLabel,
    });
  }
  if (typeof window !== 'undefined' && typeof window.confirm === 'function') {
    return window.confirm(`${question.title}\n\n${question.message}`);
  }
  return false;
}

const nextFrame = () =>
  new Promise<void>((resolve) => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });

/** The window of this page as the desktop host (or, outside it, the browser) offers it. */
export function createShellWindow(inDesktopHost: boolean): ShellWindow {
  return {
    inDesktopHost,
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
    confirm: (question) => confirmWith(inDesktopHost, question),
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

/**
 * The window given by the nearest provider, else the page's own, inside the desktop host when the
 * composition root says so.
 */
export function useShellWindow(): ShellWindow {
  const given = useContext(ShellWindowContext);
  const inDesktopHost = useOptionalAppServices()?.inDesktopHost ?? false;
  const own = useMemo(() => createShellWindow(inDesktopHost), [inDesktopHost]);
  return given ?? own;
}
