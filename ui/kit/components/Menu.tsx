import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Icon, type IconName } from '../icons/Icon';
import { useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes, usePresence } from '../motion/presence';
import { useKitTheme } from '../theme/ThemeProvider';
import { GlassPanel } from './Glass';
import { usePopoverPosition, type Alignment, type Placement } from './popover-position';
import { ScrollArea } from './ScrollArea';
import { Text } from './Text';

export interface MenuItem {
  id: string;
  label: string;
  description?: string;
  icon?: IconName | ReactNode;
  /** Runs when the item is chosen, before the menu's own select action. */
  onSelect?: () => void;
  /** Draws a line above this item. */
  divider?: boolean;
  destructive?: boolean;
}

export interface MenuProps {
  open: boolean;
  items: readonly MenuItem[];
  onSelect?: (id: string) => void;
  /** Runs on a press outside the menu, Escape, and after a choice when `closeOnSelect`. */
  onDismiss?: () => void;
  closeOnSelect?: boolean;
  placement?: Placement;
  align?: Alignment;
  /** The anchor the menu opens from. */
  children: ReactNode;
}

const GAP = 8;
const ENTER_MS = 150;
const EXIT_MS = 100;

/** A popover list of actions on a glass panel, anchored to its children. */
export function Menu({
  open,
  items,
  onSelect,
  onDismiss,
  closeOnSelect = true,
  placement = 'below',
  align = 'start',
  children,
}: MenuProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const anchorRef = useRef<HTMLSpanElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const position = usePopoverPosition(anchorRef, open, placement, align, GAP);
  const { mounted, leaving } = usePresence(open, EXIT_MS, reduced);
  useMotionKeyframes();

  useEffect(() => {
    if (!open) {
      return;
    }
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!menuRef.current?.contains(target) && !anchorRef.current?.contains(target)) {
        onDismiss?.();
      }
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        onDismiss?.();
      }
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown, true);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [open, onDismiss]);

  const choose = (item: MenuItem) => {
    item.onSelect?.();
    onSelect?.(item.id);
    if (closeOnSelect) {
      onDismiss?.();
    }
  };

  const popover = mounted ? (
    <div
      ref={menuRef}
      role="menu"
      data-slot="menu"
      data-state={leaving ? 'closed' : 'open'}
      style={{
        ...position,
        zIndex: 1000,
        minWidth: 180,
        pointerEvents: leaving ? 'none' : undefined,
        animation: leaving
          ? keyframeAnimation(reduced, 'fade-out', EXIT_MS)
          : keyframeAnimation(reduced, placement === 'below' ? 'drop-in' : 'fade-in', ENTER_MS),
      }}
    >
      <GlassPanel cornerRadius={12}>
        <ScrollArea style={{ maxHeight: 250, padding: 4, boxSizing: 'border-box' }}>
          {items.map((item) => (
            <MenuRow
              key={item.id}
              item={item}
              onChoose={() => choose(item)}
              dividerColor={tokens.labels.quinary}
            />
          ))}
        </ScrollArea>
      </GlassPanel>
    </div>
  ) : null;

  return (
    <>
      <span ref={anchorRef} data-slot="menu-anchor" style={{ display: 'inline-flex' }}>
        {children}
      </span>
      {typeof document !== 'undefined' ? createPortal(popover, document.body) : null}
    </>
  );
}

function MenuRow({
  item,
  onChoose,
  dividerColor,
}: {
  item: MenuItem;
  onChoose: () => void;
  dividerColor: string;
}) {
  const { tokens } = useKitTheme();
  const color = item.destructive ? tokens.accents.red : tokens.labels.primary;
  return (
    <div style={{ borderTop: item.divider ? `1px solid ${dividerColor}` : undefined }}>
      <div
        role="menuitem"
        tabIndex={-1}
        data-slot="menu-item"
        onClick={onChoose}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            onChoose();
          }
        }}
        onPointerEnter={(event) => {
          event.currentTarget.style.background = tokens.fillsOpaque.tertiary;
        }}
        onPointerLeave={(event) => {
          event.currentTarget.style.background = 'transparent';
        }}
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          padding: '10px 8px',
          borderRadius: 8,
          cursor: 'pointer',
          color,
        }}
      >
        {typeof item.icon === 'string' ? (
          <Icon name={item.icon as IconName} size={16} color={color} />
        ) : (
          item.icon
        )}
        <div style={{ display: 'flex', flexDirection: 'column', minWidth: 0 }}>
          <Text textStyle="subheadline" color="inherit" lineLimit={1}>
            {item.label}
          </Text>
          {item.description && (
            <Text textStyle="caption2" color="secondary" lineLimit={3}>
              {item.description}
            </Text>
          )}
        </div>
      </div>
    </div>
  );
}
