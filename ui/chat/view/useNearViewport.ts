import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { NEAR_END_PX } from './useChatScroll';

/** Rows this far above or below the visible part of the column count as near. */
const NEAR_PX = 1200;

interface Before {
  height: number;
  scroller: HTMLElement | null;
  /** The row started above the visible part, so growing it would push what the user reads. */
  above: boolean;
  atEnd: boolean;
}

/**
 * Rows come near several at a time when the user scrolls fast; each is drawn in a task of its own,
 * so no single task holds the page for all of them.
 */
const pending: (() => void)[] = [];
let draining = false;

function drawSoon(job: () => void): void {
  pending.push(job);
  if (draining) return;
  draining = true;
  const next = () => {
    const run = pending.shift();
    if (!run) {
      draining = false;
      return;
    }
    run();
    setTimeout(next, 0);
  };
  setTimeout(next, 0);
}

function scrollParent(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

function measure(element: HTMLElement, scroller: HTMLElement | null): Before {
  const height = element.offsetHeight;
  if (!scroller) return { height, scroller, above: false, atEnd: false };
  return {
    height,
    scroller,
    above: element.getBoundingClientRect().top < scroller.getBoundingClientRect().top,
    atEnd: scroller.scrollHeight - (scroller.scrollTop + scroller.clientHeight) <= NEAR_END_PX,
  };
}

/**
 * Whether a row has come near the visible part of its scrolling column (and so should be drawn in
 * full); once it has, it stays so. `immediate` rows count as near from the start. Where the page
 * cannot tell (no IntersectionObserver), every row is near.
 *
 * A row drawn in full usually changes its height. The column is kept where the user reads: at its
 * end when it was there, else still on the same content when the row was above the visible part.
 */
export function useNearViewport(row: RefObject<HTMLElement | null>, immediate: boolean): boolean {
  const [near, setNear] = useState(immediate || typeof IntersectionObserver === 'undefined');
  const before = useRef<Before | undefined>(undefined);

  useEffect(() => {
    if (near) return;
    const element = row.current;
    if (immediate || !element) {
      setNear(true);
      return;
    }
    const scroller = scrollParent(element);
    let alive = true;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        drawSoon(() => {
          if (!alive) return;
          before.current = measure(element, scroller);
          flushSync(() => setNear(true));
        });
      },
      { root: scroller, rootMargin: `${NEAR_PX}px 0px` },
    );
    observer.observe(element);
    return () => {
      alive = false;
      observer.disconnect();
    };
  }, [row, near, immediate]);

  useLayoutEffect(() => {
    const was = before.current;
    const element = row.current;
    before.current = undefined;
    if (!near || !was?.scroller || !element) return;
    const delta = element.offsetHeight - was.height;
    if (delta === 0) return;
    if (was.atEnd) was.scroller.scrollTop = was.scroller.scrollHeight;
    else if (was.above) was.scroller.scrollTop += delta;
  }, [row, near]);

  return near;
}
