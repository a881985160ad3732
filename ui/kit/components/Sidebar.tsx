import { FONT_FAMILY } from '../typography/type-scale';
import { useVirtualizer } from '@tanstack/react-virtual';
import { createContext, useContext, useRef, useState, type ReactNode, type RefObject } from 'react';
import { Icon } from '../icons/Icon';
import { cssTransition, useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes, usePresence } from '../motion/presence';
import { springTransition } from '../motion/spring';
import { useKitTheme } from '../theme/ThemeProvider';
import { BaseItem, type RowMenuItem } from './BaseItem';
import { ScrollArea } from './ScrollArea';
import { Text } from './Text';

export const SIDEBAR_PANEL_WIDTH_PX = 280;
const ROW_ENTER_MS = 200;
const ROW_STAGGER_MS = 50;
const ROW_LEAVE_MS = 100;
const PANEL_SPRING = { damping: 28, stiffness: 320, mass: 0.85 } as const;
/**
 * Lists longer than this draw only the rows near the visible part of the item area: skipping the
 * layout of off-screen rows is not enough once there are thousands of them to create.
 */
export const SIDEBAR_VIRTUAL_FROM = 100;
const ROW_ESTIMATE_PX = 36;

/** The sidebar's scrolling item area, for lists that draw only their visible rows. */
const ScrollParentContext = createContext<RefObject<HTMLDivElement | null> | null>(null);

export interface SidebarRow {
  kind: 'item';
  id: string;
  label: string;
  description?: string;
  before?: ReactNode;
  after?: ReactNode;
  selectable?: boolean;
  onClick?: () => void;
  menuItems?: readonly RowMenuItem[];
  loading?: boolean;
  /** Shown in place of the label while set (an inline editor of the label, for example). */
  editor?: ReactNode;
  /** Dims the row while an action on it runs. */
  busy?: boolean;
}

export interface SidebarSection {
  kind: 'section';
  id: string;
  items: readonly SidebarRow[];
}

export interface SidebarList {
  kind: 'list';
  id: string;
  label: string;
  items: readonly SidebarRow[];
}

export type SidebarEntry = SidebarRow | SidebarSection | SidebarList;

export interface SidebarProps {
  expanded: boolean;
  header?: ReactNode;
  footer?: ReactNode;
  items: readonly SidebarEntry[];
  /** Lists unfolded at start. */
  defaultUnfoldedIds?: readonly string[];
  selectedId?: string;
  onItemClick?: (id: string) => void;
  /** Accessible name of the rows' menu buttons. */
  moreLabel?: string;
}

/**
 * The sidebar panel: 280 px wide when expanded and 0 when collapsed, moved by a spring; a header,
 * a scrolling item area and a footer.
 */
export function Sidebar({
  expanded,
  header,
  footer,
  items,
  defaultUnfoldedIds = [],
  selectedId,
  onItemClick,
  moreLabel,
}: SidebarProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const itemArea = useRef<HTMLDivElement>(null);
  // Content may overflow the panel (menus, shadows) only once it is fully open: from the end of
  // the width transition, or at once when nothing animates.
  const [settledExpanded, setSettledExpanded] = useState(expanded);
  const [lastExpanded, setLastExpanded] = useState(expanded);
  if (lastExpanded !== expanded) {
    setLastExpanded(expanded);
    setSettledExpanded(reduced ? expanded : false);
  }
  const overflowVisible = expanded && settledExpanded;

  const renderRow = (row: SidebarRow) => (
    <BaseItem
      key={row.id}
      data-row-id={row.id}
      // An isolated label: a right-to-left name does not reorder the row around it.
      label={row.editor ?? <bdi>{row.label}</bdi>}
      aria-busy={row.busy || undefined}
      description={row.description}
      before={row.before}
      after={row.after}
      loading={row.loading}
      menuItems={row.menuItems}
      moreLabel={moreLabel}
      selected={Boolean(row.selectable) && row.id === selectedId}
      style={row.busy ? { opacity: 0.5 } : undefined}
      onPress={() => {
        row.onClick?.();
        if (row.selectable) {
          onItemClick?.(row.id);
        }
      }}
    />
  );

  return (
    <aside
      data-slot="sidebar"
      data-state={expanded ? 'expanded' : 'collapsed'}
      onTransitionEnd={(event) => {
        if (event.target === event.currentTarget && event.propertyName === 'width') {
          setSettledExpanded(expanded);
        }
      }}
      style={{
        width: expanded ? SIDEBAR_PANEL_WIDTH_PX : 0,
        transition: springTransition(reduced, ['width'], PANEL_SPRING),
        height: '100%',
        flexShrink: 0,
        overflow: overflowVisible ? 'visible' : 'hidden',
        pointerEvents: expanded ? 'auto' : 'none',
        background: tokens.backgrounds.level2,
      }}
      aria-hidden={!expanded || undefined}
    >
      <div
        style={{
          width: SIDEBAR_PANEL_WIDTH_PX,
          height: '100%',
          boxSizing: 'border-box',
          padding: 8,
          display: 'flex',
          flexDirection: 'column',
          gap: 12,
        }}
      >
        {header}
        <ScrollParentContext.Provider value={itemArea}>
          <ScrollArea
            ref={itemArea}
            style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 2 }}
          >
            {items.map((entry) => {
              switch (entry.kind) {
                case 'item':
                  return renderRow(entry);
                case 'section':
                  return (
                    <div
                      key={entry.id}
                      data-slot="sidebar-section"
                      style={{ display: 'flex', flexDirection: 'column', gap: 2 }}
                    >
                      {entry.items.map(renderRow)}
                    </div>
                  );
                case 'list':
                  return (
                    <ListItem
                      key={entry.id}
                      label={entry.label}
                      defaultUnfolded={defaultUnfoldedIds.includes(entry.id)}
                    >
                      {entry.items.map(renderRow)}
                    </ListItem>
                  );
                default:
                  entry satisfies never;
                  return null;
              }
            })}
          </ScrollArea>
        </ScrollParentContext.Provider>
        {footer}
      </div>
    </aside>
  );
}

export interface ListItemProps {
  label: ReactNode;
  defaultUnfolded?: boolean;
  children: ReactNode[];
}

/** A foldable list: a heading row with a chevron, then its rows fading in one after another. */
export function ListItem({ label, defaultUnfolded = false, children }: ListItemProps) {
  const reduced = useReducedMotion();
  const { tokens } = useKitTheme();
  const [unfolded, setUnfolded] = useState(defaultUnfolded);
  const rows = usePresence(unfolded, ROW_LEAVE_MS, reduced);
  // Rows present at the first draw appear without animating.
  const [animateEntry, setAnimateEntry] = useState(false);
  useMotionKeyframes();
  return (
    <div
      data-slot="list-item"
      data-state={unfolded ? 'open' : 'closed'}
      style={{ display: 'flex', flexDirection: 'column', gap: 2 }}
    >
      <button
        type="button"
        aria-expanded={unfolded}
        onClick={() => {
          setAnimateEntry(true);
          setUnfolded((value) => !value);
        }}
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          marginTop: 16,
          padding: 8,
          border: 'none',
          background: 'transparent',
          cursor: 'pointer',
          fontFamily: FONT_FAMILY,
        }}
      >
        <Text textStyle="footnote" color="secondary">
          {label}
        </Text>
        <span
          style={{
            display: 'inline-flex',
            transform: unfolded ? 'rotate(180deg)' : 'none',
            transition: cssTransition(reduced, ['transform'], 200),
          }}
        >
          <Icon name="ChevronDown" size={14} color={tokens.labels.secondary} />
        </span>
      </button>
      {rows.mounted && children.length >= SIDEBAR_VIRTUAL_FROM && !rows.leaving && (
        <VirtualRows>{children}</VirtualRows>
      )}
      {rows.mounted &&
        children.length < SIDEBAR_VIRTUAL_FROM &&
        children.map((child, index) => (
          <div
            key={(child as { key?: string } | null)?.key ?? index}
            style={{
              animation: rows.leaving
                ? keyframeAnimation(reduced, 'lift-out', ROW_LEAVE_MS)
                : animateEntry
                  ? keyframeAnimation(reduced, 'drop-in', ROW_ENTER_MS, index * ROW_STAGGER_MS)
                  : undefined,
            }}
          >
            {child}
          </div>
        ))}
    </div>
  );
}

/** The rows of a long list, of which only those near the visible area are drawn. */
function VirtualRows({ children }: { children: ReactNode[] }) {
  const scrollParent = useContext(ScrollParentContext);
  const list = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: children.length,
    getScrollElement: () => scrollParent?.current ?? null,
    estimateSize: () => ROW_ESTIMATE_PX,
    overscan: 10,
    // Where the list starts inside the item area (the rows above it scroll too).
    scrollMargin: offsetInside(list.current, scrollParent?.current ?? null),
    getItemKey: (index) => (children[index] as { key?: string } | null)?.key ?? index,
  });
  const margin = virtualizer.options.scrollMargin;
  return (
    <div
      ref={list}
      data-slot="sidebar-virtual-rows"
      style={{
        position: 'relative',
        width: '100%',
        height: virtualizer.getTotalSize(),
        flexShrink: 0,
      }}
    >
      {virtualizer.getVirtualItems().map((item) => (
        <div
          key={item.key}
          data-index={item.index}
          ref={virtualizer.measureElement}
          style={{
            position: 'absolute',
            top: 0,
            left: 0,
            width: '100%',
            paddingBottom: 2,
            transform: `translateY(${item.start - margin}px)`,
          }}
        >
          {children[item.index]}
        </div>
      ))}
    </div>
  );
}

/** The distance from the top of the scrolled content of `scroller` to `element`. */
function offsetInside(element: HTMLElement | null, scroller: HTMLElement | null): number {
  if (!element || !scroller) return 0;
  return (
    element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop
  );
}
