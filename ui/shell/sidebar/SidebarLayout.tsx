/**
 * Whether the sidebar is open, for every screen of the page. It starts open. Opening it inside the
 * desktop host first makes room in the window (see window-grow); closing it gives that room back.
 */
import { createContext, useCallback, useContext, useMemo, useRef, useState } from 'react';
import type { ReactNode } from 'react';
import { useShellWindow } from '../chrome/shell-window';
import {
  expandSidebarWithOptionalWindowGrow,
  narrowWindowAfterCollapse,
  type WindowGrownMark,
} from './window-grow';

export interface SidebarLayoutValue {
  sidebarExpanded: boolean;
  /** Opens (true) or closes (false) the sidebar; anything else changes nothing. */
  setSidebarExpanded: (expanded: boolean) => void;
  toggleSidebar: () => void;
}

const SidebarLayoutContext = createContext<SidebarLayoutValue | null>(null);

export function SidebarLayoutProvider({ children }: { children?: ReactNode }) {
  const win = useShellWindow();
  const [expanded, setExpanded] = useState(true);
  const expandedRef = useRef(true);
  const mark = useRef<WindowGrownMark>({ grown: false });
  // Each request gets a number; an expansion that finishes after a later request is dropped.
  const request = useRef(0);

  const apply = useCallback((value: boolean) => {
    expandedRef.current = value;
    setExpanded(value);
  }, []);

  const collapse = useCallback(() => {
    request.current += 1;
    if (!expandedRef.current) return;
    apply(false);
    void narrowWindowAfterCollapse(win, mark.current);
  }, [apply, win]);

  const expand = useCallback(() => {
    if (expandedRef.current) return;
    if (!win.inDesktopHost) {
      apply(true);
      return;
    }
    const mine = ++request.current;
    void expandSidebarWithOptionalWindowGrow(win, mark.current).then((ok) => {
      if (ok && mine === request.current) apply(true);
    });
  }, [apply, win]);

  const setSidebarExpanded = useCallback(
    (value: boolean) => {
      if (value === true) expand();
      else if (value === false) collapse();
    },
    [collapse, expand],
  );
  const toggleSidebar = useCallback(() => {
    if (expandedRef.current) collapse();
    else expand();
  }, [collapse, expand]);

  const value = useMemo(
    () => ({ sidebarExpanded: expanded, setSidebarExpanded, toggleSidebar }),
    [expanded, setSidebarExpanded, toggleSidebar],
  );
  return <SidebarLayoutContext.Provider value={value}>{children}</SidebarLayoutContext.Provider>;
}

export function useSidebarLayout(): SidebarLayoutValue {
  const value = useContext(SidebarLayoutContext);
  if (!value) throw new Error('useSidebarLayout must be used within SidebarLayoutProvider');
  return value;
}
