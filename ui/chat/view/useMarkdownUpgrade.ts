import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { blockRuns, splitMarkdownBlocks } from './markdownBlocks';
import { hurryUpgrade, queueUpgrade, type Upgrade } from './markdownUpgrades';
import { NEAR_END_PX } from './useChatScroll';

/** Rows this far above or below the visible part of the column count as near. */
const NEAR_PX = 1200;
/** Markdown blocks are drawn a step at a time, about this many characters (one block or so) a step. */
const STEP_CHARS = 400;

/** Every block of every text drawn as markdown. */
export const ALL_BLOCKS = Number.POSITIVE_INFINITY;

/** Shares a row's count of markdown blocks out to its texts, in order. */
export function blocksPerText(texts: readonly string[], drawn: number): number[] {
  if (drawn === ALL_BLOCKS) return texts.map(() => ALL_BLOCKS);
  let left = drawn;
  return texts.map((text) => {
    const count = Math.min(left, splitMarkdownBlocks(text).length);
    left -= count;
    return count;
  });
}

function scrollParent(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

/**
 * Draws `change` and keeps the column where the user reads: at its end when it was there, else on
 * the same content when the row started above the visible part (its growth would push the text).
 * The position is set, not shifted, so a browser that anchors the scroll itself is not doubled.
 */
function keepingScroll(element: HTMLElement, scroller: HTMLElement | null, change: () => void) {
  if (!scroller) {
    change();
    return;
  }
  const height = element.offsetHeight;
  const top = scroller.scrollTop;
  const above = element.getBoundingClientRect().top < scroller.getBoundingClientRect().top;
  const atEnd = scroller.scrollHeight - (top + scroller.clientHeight) <= NEAR_END_PX;
  change();
  const delta = element.offsetHeight - height;
  if (delta === 0) return;
  if (atEnd) scroller.scrollTop = scroller.scrollHeight;
  else if (above) scroller.scrollTop = top + delta;
}

/**
 * How many markdown blocks of a row's texts (counted across them in order) are drawn as markdown;
 * the rest shows as plain text. A long chat opens with every reply but the newest as plain text;
 * after the first paint the replies become markdown in idle time, nearest to the visible part
 * first, a few blocks per step, and without waiting for idle time once a row comes within 1,200 px
 * of view. `immediate` rows, and every row where the page cannot tell what is near (no
 * IntersectionObserver), are drawn in full at once.
 */
export function useMarkdownUpgrade(
  row: RefObject<HTMLElement | null>,
  immediate: boolean,
  texts: readonly string[],
): number {
  const whole = immediate || typeof IntersectionObserver === 'undefined';
  const [drawn, setDrawn] = useState(whole ? ALL_BLOCKS : 0);
  const key = texts.join('\u0000');
  // Steps end where the runs that the text is drawn in end, so no run is parsed twice.
  const runs = useMemo(
    () =>
      key.split('\u0000').flatMap((text) =>
        blockRuns(splitMarkdownBlocks(text)).map((run) => ({
          blocks: run.count,
          chars: run.source.length,
        })),
      ),
    [key],
  );
  const blockCount = useMemo(() => runs.reduce((sum, run) => sum + run.blocks, 0), [runs]);

  // The steps count on from what is drawn when the row is queued.
  const drawnNow = useRef(drawn);
  drawnNow.current = drawn;
  const done = drawn >= blockCount;
  useEffect(() => {
    if (done) return;
    const element = row.current;
    if (whole || !element) {
      setDrawn(ALL_BLOCKS);
      return;
    }
    const scroller = scrollParent(element);
    let count = drawnNow.current;
    let run = 0;
    for (let blocks = 0; run < runs.length && blocks < count; run++) blocks += runs[run]!.blocks;
    const upgrade: Upgrade = {
      element,
      scroller,
      near: false,
      step: () => {
        let chars = 0;
        while (run < runs.length && chars < STEP_CHARS) {
          chars += runs[run]!.chars;
          count += runs[run++]!.blocks;
        }
        const next = count >= blockCount ? ALL_BLOCKS : count;
        keepingScroll(element, scroller, () => flushSync(() => setDrawn(next)));
        return next === ALL_BLOCKS;
      },
    };
    const dequeue = queueUpgrade(upgrade);
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        hurryUpgrade(upgrade);
      },
      { root: scroller, rootMargin: `${NEAR_PX}px 0px` },
    );
    observer.observe(element);
    return () => {
      observer.disconnect();
      dequeue();
    };
  }, [row, whole, done, runs, blockCount]);

  return drawn;
}
