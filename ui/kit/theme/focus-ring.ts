/**
 * The keyboard focus ring every interactive kit component shows: a 2 px outline in the brand
 * colour, drawn only for keyboard focus (`:focus-visible`), so a pointer press leaves no ring.
 * Components keep `outline: none` inline for their resting look; the rule wins through
 * `!important` only while the focus is visible.
 */
import { useLayoutEffect, type CSSProperties } from 'react';
import { useKitTheme } from './ThemeProvider';
import { ensureStyleElement } from './shared-style';

export const FOCUS_RING_CLASS = 'zentrova-focus-ring';
const FOCUS_RING_STYLE_ID = 'zentrova-ui-focus-ring';
const FOCUS_COLOR_VARIABLE = '--zentrova-focus-color';

const FOCUS_RING_CSS = `.${FOCUS_RING_CLASS}:focus-visible { outline: 2px solid var(${FOCUS_COLOR_VARIABLE}) !important; outline-offset: 2px !important; }`;

/** Joins class names, skipping empty ones. */
export function classNames(...names: (string | false | null | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}

/**
 * The class and the colour variable that give an element the kit's focus ring; spread them on the
 * focusable element together with the component's own `className`.
 */
export function useFocusRing(className?: string): { className: string; style: CSSProperties } {
  const { tokens } = useKitTheme();
  useLayoutEffect(() => ensureStyleElement(FOCUS_RING_STYLE_ID, FOCUS_RING_CSS), []);
  return {
    className: classNames(FOCUS_RING_CLASS, className),
    style: { [FOCUS_COLOR_VARIABLE]: tokens.accents.brand } as CSSProperties,
  };
}
