import { FONT_FAMILY } from '../typography/type-scale';
import { useState, type ReactNode } from 'react';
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
        <ScrollArea style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 2 }}>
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
      {rows.mounted &&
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
