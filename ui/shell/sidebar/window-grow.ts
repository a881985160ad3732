/**
 * Room for the sidebar. Opening the sidebar in a window too narrow to keep 360 px for the content
 * beside it widens the window by the panel's width first; closing it narrows the window again
 * when the opening had widened it.
 */
import type { ShellWindow } from '../chrome/shell-window';

export const SIDEBAR_WIDTH_PX = 280;
/** The width the content keeps beside an open sidebar. */
export const MIN_CONTENT_WIDTH_PX = 360;
/** The narrowest width a collapse narrows the window to. */
export const MIN_NARROWED_WIDTH_PX = 640;
export const WIDTH_CHECK_POLLS = 40;
export const WIDTH_CHECK_INTERVAL_MS = 16;

/** Whether a window `width` px wide leaves the content its room beside the open sidebar. */
export function hasRoomForSidebar(width: number): boolean {
  return width - SIDEBAR_WIDTH_PX > MIN_CONTENT_WIDTH_PX;
}

/** Set while the window was widened by the last expansion and is to be narrowed on collapse. */
export interface WindowGrownMark {
  grown: boolean;
}

/** The larger of the page's width and the host window's logical inner width. */
async function measuredWidth(win: ShellWindow): Promise<number> {
  const page = win.pageWidth();
  try {
    const [size, scale] = await Promise.all([win.innerSize(), win.scaleFactor()]);
    const logical = scale > 0 ? size.width / scale : size.width;
    return Number.isFinite(logical) ? Math.max(page, logical) : page;
  } catch {
    return page;
  }
}

/**
 * Makes room for the sidebar inside the desktop host: widens a window of 640 px or less by the
 * panel's width, then waits (at most 40 checks, 16 ms apart) until the window is wide enough.
 * Resolves true when the sidebar may open; false leaves it closed (the window could not grow).
 */
export async function expandSidebarWithOptionalWindowGrow(
  win: ShellWindow,
  mark: WindowGrownMark,
): Promise<boolean> {
  mark.grown = false;
  try {
    const width = win.pageWidth();
    if (!hasRoomForSidebar(width)) {
      await win.setSize(width + SIDEBAR_WIDTH_PX, win.pageHeight());
      mark.grown = true;
      await win.nextFrame();
      await win.nextFrame();
    }
    for (let poll = 0; poll < WIDTH_CHECK_POLLS; poll++) {
      if (hasRoomForSidebar(await measuredWidth(win))) return true;
      await win.wait(WIDTH_CHECK_INTERVAL_MS);
    }
    mark.grown = false;
    return false;
  } catch (error) {
    console.error('error expandSidebarWithOptionalWindowGrow', error);
    mark.grown = false;
    return false;
  }
}

/**
 * Gives back the room an expansion took: when the mark is set, clears it, leaves the maximised
 * state if the window was maximised meanwhile, and narrows the window to the larger of 640 px and
 * its width less the panel. Failures change nothing the user could act on and are dropped.
 */
export async function narrowWindowAfterCollapse(
  win: ShellWindow,
  mark: WindowGrownMark,
): Promise<void> {
  if (!mark.grown) return;
  mark.grown = false;
  if (!win.inDesktopHost) return;
  try {
    if (await win.isMaximized()) await win.unmaximize();
    const width = Math.max(MIN_NARROWED_WIDTH_PX, win.pageWidth() - SIDEBAR_WIDTH_PX);
    await win.setSize(width, win.pageHeight());
  } catch {
    // The window keeps its size.
  }
}
