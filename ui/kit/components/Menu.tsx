import type { KeyboardEvent, ReactNode } from 'react';
import { Icon, type IconName } from '../icons/Icon';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import type { Alignment, Placement } from './popover-position';
import { Popover } from './Popover';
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

const ITEM_SELECTOR = '[role="menuitem"]';

/** Moves the focus between the items with the arrow keys, Home and End. */
function moveFocus(event: KeyboardEvent<HTMLDivElement>): void {
  const items = Array.from(event.currentTarget.querySelectorAll<HTMLElement>(ITEM_SELECTOR));
  if (items.length === 0) return;
  const current = items.indexOf(document.activeElement as HTMLElement);
  let next: number;
  switch (event.key) {
    case 'ArrowDown':
      next = (current + 1) % items.length;
      break;
    case 'ArrowUp':
      next = (current - 1 + items.length) % items.length;
      break;
    case 'Home':
      next = 0;
      break;
    case 'End':
      next = items.length - 1;
      break;
    default:
      return;
  }
  event.preventDefault();
  items[next]?.focus();
}

/**
 * A popover list of actions on a glass panel, anchored to its children. The focus moves to the
 * first item on open and back to the anchor on close; Escape and a press outside dismiss it. While
 * it fades out after closing, it is inert: its items take neither the focus nor a choice.
 */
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

  const choose = (item: MenuItem) => {
    // A closing menu stays drawn while it fades out; its items no longer act.
    if (!open) return;
    item.onSelect?.();
    onSelect?.(item.id);
    if (closeOnSelect) {
      onDismiss?.();
    }
  };

  return (
    <Popover
      open={open}
      onOpenChange={(next) => {
        if (!next) onDismiss?.();
      }}
      anchor={children}
      role="menu"
      slot="menu"
      side={placement === 'below' ? 'bottom' : 'top'}
      align={align}
      onOpenFocus={(content) => {
        const first = content.querySelector<HTMLElement>(ITEM_SELECTOR);
        first?.focus();
        return first !== null;
      }}
      onKeyDown={moveFocus}
    >
      <ScrollArea inert={!open} style={{ maxHeight: 250, padding: 4, boxSizing: 'border-box' }}>
        {items.map((item) => (
          <MenuRow
            key={item.id}
            item={item}
            onChoose={() => choose(item)}
            dividerColor={tokens.labels.quinary}
          />
        ))}
      </ScrollArea>
    </Popover>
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
  const focusRing = useFocusRing();
  const color = item.destructive ? tokens.accents.red : tokens.labels.primary;
  return (
    <div style={{ borderTop: item.divider ? `1px solid ${dividerColor}` : undefined }}>
      <div
        role="menuitem"
        tabIndex={-1}
        data-slot="menu-item"
        className={focusRing.className}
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
          ...focusRing.style,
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
