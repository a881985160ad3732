/**
 * Whether any part of `element` lies within `marginPx` of the visible part of `root` (of the
 * window when `root` is absent), read from the layout as it is now. An intersection observer's
 * last report can be a frame old: after the list above a marker has grown, it may still say "in
 * view" for a marker that has just been pushed far below.
 */
export function isNearVisibleArea(
  element: Element,
  root: Element | null | undefined,
  marginPx: number,
): boolean {
  const box = element.getBoundingClientRect();
  const area = root
    ? root.getBoundingClientRect()
    : { top: 0, bottom: window.innerHeight, left: 0, right: window.innerWidth };
  return (
    box.top <= area.bottom + marginPx &&
    box.bottom >= area.top - marginPx &&
    box.left <= area.right + marginPx &&
    box.right >= area.left - marginPx
  );
}

/**
 * The nearest ancestor of `element` that scrolls its content vertically, or null when only the
 * window does: the box a list's paging marker is seen through when the list does not own it.
 */
export function scrollingAncestor(element: Element | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}
