/**
 * The desktop window that shows this page: queries, actions, the "window-resized" event and the
 * drag regions.
 *
 * Wire format: window.inner_size -> {width, height} (physical px); window.scale_factor -> number;
 * window.is_fullscreen / is_maximized / is_visible -> boolean; window.title -> string;
 * window.theme -> "light" | "dark"; window.close / minimize / maximize / unmaximize /
 * toggle_maximize / start_dragging -> null; window.set_size {width, height} (logical px);
 * window.set_fullscreen {fullscreen}. Event "window-resized": {width, height} (physical px).
 *
 * Outside the desktop host the queries answer from the page itself (never in full screen, never
 * maximised) and the actions do nothing.
 */
import { invoke, isDesktopHost, listen } from './bridge';

export interface PhysicalSize {
  width: number;
  height: number;
}

export type WindowTheme = 'light' | 'dark';

export const WINDOW_RESIZED_EVENT = 'window-resized';
/** Elements with this attribute set to "true" move the window when dragged. */
export const DRAG_REGION_ATTRIBUTE = 'data-desktop-drag-region';
const INTERACTIVE_SELECTOR =
  'button, a[href], input, textarea, select, [role="button"], [tabindex]:not([tabindex="-1"])';

function pageRatio(): number {
  return typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1;
}

export async function innerSize(): Promise<PhysicalSize> {
  if (!isDesktopHost()) {
    return {
      width: Math.round(window.innerWidth * pageRatio()),
      height: Math.round(window.innerHeight * pageRatio()),
    };
  }
  return invoke<PhysicalSize>('window.inner_size');
}

export async function scaleFactor(): Promise<number> {
  if (!isDesktopHost()) return pageRatio();
  return invoke<number>('window.scale_factor');
}

export async function isFullscreen(): Promise<boolean> {
  if (!isDesktopHost()) return false;
  return (await invoke<boolean>('window.is_fullscreen')) === true;
}

export async function isMaximized(): Promise<boolean> {
  if (!isDesktopHost()) return false;
  return (await invoke<boolean>('window.is_maximized')) === true;
}

export async function isVisible(): Promise<boolean> {
  if (!isDesktopHost()) return document.visibilityState === 'visible';
  return (await invoke<boolean>('window.is_visible')) === true;
}

export async function title(): Promise<string> {
  if (!isDesktopHost()) return document.title;
  return invoke<string>('window.title');
}

export async function theme(): Promise<WindowTheme> {
  if (!isDesktopHost()) {
    const dark =
      typeof matchMedia === 'function' && matchMedia('(prefers-color-scheme: dark)').matches;
    return dark ? 'dark' : 'light';
  }
  return (await invoke<string>('window.theme')) === 'dark' ? 'dark' : 'light';
}

async function act(cmd: string, args: Record<string, unknown> = {}): Promise<void> {
  if (!isDesktopHost()) return;
  await invoke(cmd, args);
}

export const close = () => act('window.close');
export const minimize = () => act('window.minimize');
export const maximize = () => act('window.maximize');
export const unmaximize = () => act('window.unmaximize');
export const toggleMaximize = () => act('window.toggle_maximize');
export const startDragging = () => act('window.start_dragging');
/** Logical pixels; the window keeps its minimum size. */
export const setSize = (width: number, height: number) => act('window.set_size', { width, height });
export const setFullscreen = (fullscreen: boolean) => act('window.set_fullscreen', { fullscreen });

/** Calls `handler` after each change of the window's size; returns the unsubscribe. */
export function onResized(handler: (size: PhysicalSize) => void): () => void {
  return listen<PhysicalSize>(WINDOW_RESIZED_EVENT, handler);
}

/**
 * Makes every element marked with data-desktop-drag-region="true" move the window on a press of
 * the primary button (the web view has no app-region property). Call once per page; returns the
 * function that removes the listener. Outside the host it installs nothing.
 */
export function installDragRegions(root: Document = document): () => void {
  if (!isDesktopHost()) return () => {};
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || event.defaultPrevented) return;
    const target = event.target instanceof Element ? event.target : null;
    const region = target?.closest(`[${DRAG_REGION_ATTRIBUTE}="true"]`);
    if (!target || !region) return;
    // Controls inside a drag region stay controls: a press on them never drags the window.
    const control = target.closest(INTERACTIVE_SELECTOR);
    if (control && region.contains(control)) return;
    event.preventDefault();
    // A failed drag changes nothing the user could act on.
    void startDragging().catch(() => undefined);
  };
  root.addEventListener('mousedown', onMouseDown);
  return () => root.removeEventListener('mousedown', onMouseDown);
}
