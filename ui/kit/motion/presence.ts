import { useEffect, useLayoutEffect, useState } from 'react';
import { ensureStyleElement } from '../theme/shared-style';

export const MOTION_STYLE_ID = 'zentrova-ui-motion-keyframes';

export type KeyframeName =
  'fade-in' | 'fade-out' | 'drop-in' | 'lift-out' | 'grow-in' | 'shrink-out';

const MOTION_CSS = `
@keyframes zentrova-ui-fade-in { from { opacity: 0; } to { opacity: 1; } }
@keyframes zentrova-ui-fade-out { from { opacity: 1; } to { opacity: 0; } }
@keyframes zentrova-ui-drop-in { from { opacity: 0; transform: translateY(-6px); } to { opacity: 1; transform: none; } }
@keyframes zentrova-ui-lift-out { from { opacity: 1; transform: none; } to { opacity: 0; transform: translateY(-6px); } }
@keyframes zentrova-ui-grow-in { 0%, 50% { opacity: 0; transform: scale(0.6); } 100% { opacity: 1; transform: scale(1); } }
@keyframes zentrova-ui-shrink-out { from { opacity: 1; transform: scale(1); } to { opacity: 0; transform: scale(0.6); } }
`;

/** Adds the kit's enter and leave keyframes to the page once. */
export function useMotionKeyframes(): void {
  useLayoutEffect(() => ensureStyleElement(MOTION_STYLE_ID, MOTION_CSS), []);
}

const LEAVING: ReadonlySet<KeyframeName> = new Set(['fade-out', 'lift-out', 'shrink-out']);

/**
 * A CSS animation of one of the kit's keyframes, or none when motion is reduced. Entering
 * animations hold their first frame through a delay but leave no style behind once finished: a
 * lasting animated opacity would make the element a backdrop root, and glass inside it would
 * stop blurring what lies behind.
 */
export function keyframeAnimation(
  reduced: boolean,
  name: KeyframeName,
  durationMs: number,
  delayMs = 0,
): string {
  if (reduced) {
    return 'none';
  }
  const fill = LEAVING.has(name) ? 'forwards' : 'backwards';
  return `zentrova-ui-${name} ${durationMs}ms cubic-bezier(0.16, 1, 0.3, 1) ${delayMs}ms ${fill}`;
}

/**
 * Keeps content mounted for `exitMs` after it closes so that it can animate out; with reduced
 * motion it leaves at once.
 */
export function usePresence(
  open: boolean,
  exitMs: number,
  reduced: boolean,
): { mounted: boolean; leaving: boolean } {
  const [leaving, setLeaving] = useState(false);
  const [wasOpen, setWasOpen] = useState(open);
  if (wasOpen !== open) {
    setWasOpen(open);
    setLeaving(!open && !reduced);
  }
  useEffect(() => {
    if (!leaving) {
      return;
    }
    const timer = setTimeout(() => setLeaving(false), exitMs);
    return () => clearTimeout(timer);
  }, [leaving, exitMs]);
  return { mounted: open || leaving, leaving };
}
