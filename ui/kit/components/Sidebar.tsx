import { FONT_FAMILY } from '../typography/type-scale';
import {
  AnimatePresence,
  motion,
  useMotionValueEvent,
  useMotionValue,
  animate,
} from 'motion/react';
import { useEffect, useState, type ReactNode } from 'react';
import { Icon } from '../icons/Icon';
import { useReducedMotion } from '../motion/motion';
import { useKitTheme } from '../theme/ThemeProvider';
import { BaseItem, type RowMenuItem } from './BaseItem';
import { ScrollArea } from './ScrollArea';
import { Text } from './Text';

export const SIDEBAR_PANEL_WIDTH_PX = 280;
const PANEL_SPRING = { type: 'spring', damping: 28, stiffness: 320, mass: 0.85 } as const;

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
  const width = useMotionValue(expanded ? SIDEBAR_PANEL_WIDTH_PX : 0);
  const [settled, setSettled] = useState(expanded);

  useEffect(() => {
    const target = expanded ? SIDEBAR_PANEL_WIDTH_PX : 0;
    if (reduced) {
      width.set(target);
      return;
    }
    const controls = animate(width, target, PANEL_SPRING);
    return () => controls.stop();
  }, [expanded, reduced, width]);
  // Content may overflow the panel (menus, shadows) only once it is fully open.
  useMotionValueEvent(width, 'change', (latest) => {
    setSettled(Math.abs(latest - SIDEBAR_PANEL_WIDTH_PX) <= 2);
  });
  const overflowVisible = expanded && settled;

  const renderRow = (row: SidebarRow) => (
    <BaseItem
      key={row.id}
      label={row.label}
      description={row.description}
      before={row.before}
      after={row.after}
      loading={row.loading}
      menuItems={row.menuItems}
      moreLabel={moreLabel}
      selected={Boolean(row.selectable) && row.id === selectedId}
      onPress={() => {
        row.onClick?.();
        if (row.selectable) {
          onItemClick?.(row.id);
        }
      }}
    />
  );

  return (
    <motion.aside
      data-slot="sidebar"
      data-state={expanded ? 'expanded' : 'collapsed'}
      style={{
        width,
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
    </motion.aside>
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
  return (
    <div
      data-slot="list-item"
      data-state={unfolded ? 'open' : 'closed'}
      style={{ display: 'flex', flexDirection: 'column', gap: 2 }}
    >
      <button
        type="button"
        aria-expanded={unfolded}
        onClick={() => setUnfolded((value) => !value)}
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
        <motion.span
          initial={false}
          animate={{ rotate: unfolded ? 180 : 0 }}
          transition={{ duration: reduced ? 0 : 0.2 }}
          style={{ display: 'inline-flex' }}
        >
          <Icon name="ChevronDown" size={14} color={tokens.labels.secondary} />
        </motion.span>
      </button>
      <AnimatePresence initial={false}>
        {unfolded &&
          children.map((child, index) => (
            <motion.div
              key={(child as { key?: string } | null)?.key ?? index}
              initial={reduced ? false : { opacity: 0, y: -6 }}
              animate={{
                opacity: 1,
                y: 0,
                transition: { duration: reduced ? 0 : 0.2, delay: reduced ? 0 : index * 0.05 },
              }}
              exit={{ opacity: 0, y: -6, transition: { duration: reduced ? 0 : 0.1 } }}
            >
              {child}
            </motion.div>
          ))}
      </AnimatePresence>
    </div>
  );
}
