/**
 * The queue of replies that wait to be drawn as markdown. Work runs in slices of a few
 * milliseconds: in idle time after the first paint, nearest to the visible part of the column
 * first, and promptly (without waiting for idle time) while a reply near the visible part waits.
 * Each step draws one or a few markdown blocks of one reply, so no task holds the page for long.
 */

/** A slice goes on with the next step while it has run less than this. */
const SLICE_MS = 6;
/** Idle work waits at most this long for an idle period, so a busy page still gets there. */
const IDLE_TIMEOUT_MS = 300;

export interface Upgrade {
  element: HTMLElement;
  scroller: HTMLElement | null;
  /** Set once the row comes near the visible part: it is then drawn before the others. */
  near: boolean;
  /** Draws the next part; true once the whole reply is markdown. */
  step: () => boolean;
}

interface IdleDeadline {
  timeRemaining: () => number;
}
type IdleWindow = Window & {
  requestIdleCallback?: (
    run: (deadline: IdleDeadline) => void,
    options: { timeout: number },
  ) => number;
  cancelIdleCallback?: (handle: number) => void;
};

const waiting = new Set<Upgrade>();
let cancel: (() => void) | undefined;
let urgent = false;

/** How far a row is from the visible part of its column, in pixels (0 when in view). */
function distance(upgrade: Upgrade): number {
  const box = upgrade.element.getBoundingClientRect();
  const view = upgrade.scroller?.getBoundingClientRect() ?? {
    top: 0,
    bottom: window.innerHeight,
  };
  if (box.bottom < view.top) return view.top - box.bottom;
  if (box.top > view.bottom) return box.top - view.bottom;
  return 0;
}

function nearest(): Upgrade | undefined {
  let best: Upgrade | undefined;
  let bestScore = Infinity;
  for (const upgrade of waiting) {
    // Rows flagged near come before every other row.
    const score = distance(upgrade) + (upgrade.near ? 0 : 1e9);
    if (score < bestScore) {
      best = upgrade;
      bestScore = score;
    }
  }
  return best;
}

function runSlice(deadline: IdleDeadline | undefined): void {
  cancel = undefined;
  urgent = false;
  const started = performance.now();
  do {
    const next = nearest();
    if (!next) break;
    if (next.step()) waiting.delete(next);
  } while (
    performance.now() - started < SLICE_MS &&
    (deadline === undefined || deadline.timeRemaining() > 0)
  );
  schedule();
}

function schedule(): void {
  if (waiting.size === 0) return;
  const hasNear = [...waiting].some((upgrade) => upgrade.near);
  if (cancel && (urgent || !hasNear)) return;
  cancel?.();
  const idle = window as IdleWindow;
  if (hasNear || !idle.requestIdleCallback || !idle.cancelIdleCallback) {
    urgent = hasNear;
    const timer = setTimeout(() => runSlice(undefined), 0);
    cancel = () => clearTimeout(timer);
    return;
  }
  const cancelIdle = idle.cancelIdleCallback;
  const handle = idle.requestIdleCallback(runSlice, { timeout: IDLE_TIMEOUT_MS });
  cancel = () => cancelIdle(handle);
}

/** Puts a reply in the queue; the returned function takes it out (when its row goes away). */
export function queueUpgrade(upgrade: Upgrade): () => void {
  waiting.add(upgrade);
  // After the first paint: the frame that shows the chat comes before any of this work.
  const frame = requestAnimationFrame(schedule);
  return () => {
    cancelAnimationFrame(frame);
    waiting.delete(upgrade);
    if (waiting.size === 0) {
      cancel?.();
      cancel = undefined;
      urgent = false;
    }
  };
}

/** Marks a queued reply as near the visible part, so it is drawn next and without waiting. */
export function hurryUpgrade(upgrade: Upgrade): void {
  if (!waiting.has(upgrade) || upgrade.near) return;
  upgrade.near = true;
  schedule();
}
