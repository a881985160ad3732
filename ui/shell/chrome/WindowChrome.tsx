/**
 * The page's own window chrome: the strip along the top edge that drags the window, the blurred
 * band under it, and the chrome row at the top of the sidebar. Elements marked with the drag-region
 * attribute move the window when dragged (the host installs the behaviour).
 */
import type { ReactNode } from 'react';
import type { DragRegionAttribute } from '../../host/types';
import './chrome.css';

// The attribute's name is the host's (its type admits no other text).
const DRAG_REGION_ATTRIBUTE: DragRegionAttribute = 'data-desktop-drag-region';
const dragRegion = { [DRAG_REGION_ATTRIBUTE]: 'true' };

/** Fixed to the top edge, full width, 20 px high, above the content and the blur band. */
export function TopDragStrip() {
  return <div className="shell-top-drag-strip" aria-hidden {...dragRegion} />;
}

/** 88 px under the top edge: the content behind it blurred and faded towards the band colour. */
export function TopBlurBand() {
  return <div className="shell-top-blur-band" aria-hidden data-testid="top-blur-band" />;
}

/**
 * The first row of the sidebar header: a drag region pulled 8 px up into the window's top edge,
 * except outside the desktop host and in full screen ("data-hide").
 */
export function WindowChromeRow({ hide, children }: { hide: boolean; children?: ReactNode }) {
  return (
    <div
      className="shell-window-chrome-row"
      data-testid="window-chrome-row"
      data-hide={hide ? 'true' : 'false'}
      {...dragRegion}
    >
      {children}
    </div>
  );
}
