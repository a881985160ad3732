import { useState, type HTMLAttributes, type ReactNode } from 'react';
import { Icon } from '../icons/Icon';
import { cssTransition, useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes, usePresence } from '../motion/presence';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { Menu } from './Menu';
import { Skeleton } from './Skeleton';
import { Text } from './Text';

export interface RowMenuItem {
  id: string;
  label: string;
  onSelect: () => void;
}

export interface BaseItemProps extends Omit<HTMLAttributes<HTMLDivElement>, 'onClick'> {
  label: ReactNode;
  description?: ReactNode;
  before?: ReactNode;
  after?: ReactNode;
  selected?: boolean;
  loading?: boolean;
  menuItems?: readonly RowMenuItem[];
  /** Accessible name of the button that opens the row's menu. */
  moreLabel?: string;
  onPress?: () => void;
}

const MENU_AREA = 28;
const SWAP_MS = 320;

/**
 * One row of a list: content before the label, the label (one line), an optional description
 * (up to three lines), content after it, and an optional menu behind a "More" button that shows
 * while the pointer is over the row.
 */
export function BaseItem({
  label,
  description,
  before,
  after,
  selected = false,
  loading = false,
  menuItems,
  moreLabel = 'More',
  onPress,
  style,
  className,
  ...props
}: BaseItemProps) {
  const { tokens } = useKitTheme();
  const focusRing = useFocusRing(className);
  const moreFocusRing = useFocusRing();
  const reduced = useReducedMotion();
  const [hovered, setHovered] = useState(false);
  const [focusedWithin, setFocusedWithin] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const hasMenu = !loading && menuItems !== undefined && menuItems.length > 0;
  // Keyboard users reach the menu too: the button shows while focus is inside the row.
  const showMore = hasMenu && (hovered || focusedWithin || menuOpen);
  const more = usePresence(showMore, SWAP_MS / 2, reduced);
  useMotionKeyframes();

  if (loading) {
    return (
      <div
        data-slot="base-item"
        data-state="loading"
        className={className}
        style={{ padding: 8, ...style }}
        {...props}
      >
        <Skeleton height={16} />
      </div>
    );
  }

  return (
    <div
      role="button"
      tabIndex={0}
      className={focusRing.className}
      data-slot="base-item"
      data-state={selected ? 'selected' : 'idle'}
      aria-current={selected || undefined}
      onClick={onPress}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          onPress?.();
        }
      }}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      onFocus={() => setFocusedWithin(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) {
          setFocusedWithin(false);
        }
      }}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 6,
        padding: 8,
        borderRadius: 12,
        cursor: 'pointer',
        outline: 'none',
        ...focusRing.style,
        background: selected ? tokens.fillsOpaque.tertiary : tokens.transparent,
        transition: cssTransition(reduced, ['background-color'], 250),
        // Rows off screen skip layout and painting.
        contentVisibility: 'auto',
        containIntrinsicSize: 'auto 44px',
        ...style,
      }}
      {...props}
    >
      {before}
      <div style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0 }}>
        <Text textStyle="subheadline" lineLimit={1}>
          {label}
        </Text>
        {description !== undefined && (
          <Text textStyle="caption2" color="secondary" lineLimit={3}>
            {description}
          </Text>
        )}
      </div>
      {after}
      {hasMenu && (
        <div
          style={{ width: MENU_AREA, height: MENU_AREA, flexShrink: 0, display: 'flex' }}
          onClick={(event) => event.stopPropagation()}
        >
          <Menu
            open={menuOpen}
            items={menuItems.map((item) => ({
              id: item.id,
              label: item.label,
              onSelect: item.onSelect,
            }))}
            onDismiss={() => setMenuOpen(false)}
            align="end"
          >
            {more.mounted && (
              <button
                type="button"
                aria-label={moreLabel}
                aria-haspopup="menu"
                aria-expanded={menuOpen}
                data-slot="base-item-more"
                className={moreFocusRing.className}
                onClick={() => setMenuOpen((open) => !open)}
                style={{
                  width: MENU_AREA,
                  height: MENU_AREA,
                  padding: 0,
                  border: 'none',
                  borderRadius: MENU_AREA / 2,
                  background: tokens.fillsOpaque.secondary,
                  display: 'flex',
                  alignItems: 'center',
                  justifyContent: 'center',
                  cursor: 'pointer',
                  ...moreFocusRing.style,
                  // The button grows and fades in during the second half of the swap.
                  animation: more.leaving
                    ? keyframeAnimation(reduced, 'shrink-out', SWAP_MS / 2)
                    : keyframeAnimation(reduced, 'grow-in', SWAP_MS),
                }}
              >
                <Icon name="Ellipsis" size={14} />
              </button>
            )}
          </Menu>
        </div>
      )}
    </div>
  );
}
