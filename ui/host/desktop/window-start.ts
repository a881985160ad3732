/**
 * What the start needs of the window: whether it is in full screen, the "window-resized" event
 * (its new size in physical px) and the drag regions, whose press must start the drag at once.
 */
import type { HostCaller } from '../bridge';
import { WINDOW_COMMANDS } from '../commands/window';
import type { DragRegionAttribute, WindowFacility } from '../types';

const DRAG_REGION_ATTRIBUTE: DragRegionAttribute = 'data-desktop-drag-region';
const INTERACTIVE_SELECTOR =
  'button, a[href], input, textarea, select, [role="button"], [tabindex]:not([tabindex="-1"])';

export function windowAtStart(
  host: HostCaller,
): Pick<WindowFacility, 'isFullscreen' | 'startDragging' | 'onResized' | 'installDragRegions'> {
  const call = host.commands(WINDOW_COMMANDS);
  const startDragging = async () => {
    await call('window.start_dragging');
  };
  return {
    isFullscreen: async () => (await call('window.is_fullscreen')) === true,
    startDragging,
    onResized: (handler) => host.listen('window-resized', handler),
    // The web view has no app-region property: a press of the primary button inside a marked
    // element moves the window. Call once per page.
    installDragRegions(root = document) {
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
    },
  };
}
