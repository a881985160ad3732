import type { ReactNode } from 'react';

/**
 * Holds the interface behind the brand screen until the libraries it cannot draw without have
 * loaded. None of our screens draws on a canvas (glass surfaces use the web view's own backdrop
 * blur), so no canvas engine is loaded and the gate is open from the first render.
 */
export function StartGate({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}
