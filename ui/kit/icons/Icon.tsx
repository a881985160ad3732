import {
  ArrowUp,
  Bell,
  ChartBar,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  ChevronUp,
  Copy,
  Ellipsis,
  Image,
  Info,
  Languages,
  LogOut,
  Palette,
  Paperclip,
  Plus,
  RefreshCw,
  Search,
  Send,
  Settings,
  SlidersHorizontal,
  Sparkles,
  SquarePen,
  TriangleAlert,
  User,
  Vibrate,
  X,
  type LucideIcon,
} from 'lucide-react';
import type { SVGProps } from 'react';
import { useKitTheme } from '../theme/ThemeProvider';
import { CustomIcon, type CustomIconName } from './cloud-icons';

const LINE_ICONS = {
  ChevronLeft,
  ChevronRight,
  ChevronUp,
  ChevronDown,
  Search,
  X,
  Paperclip,
  Plus,
  RefreshCw,
  Settings,
  Bell,
  Info,
  Languages,
  Image,
  LogOut,
  TriangleAlert,
  ChartBar,
  Palette,
  User,
  Ellipsis,
  ArrowUp,
  Send,
  Copy,
  Sparkles,
  SlidersHorizontal,
  Vibrate,
  SquarePen,
} satisfies Record<string, LucideIcon>;

export type IconName = keyof typeof LINE_ICONS | CustomIconName;

export const ICON_NAMES: readonly IconName[] = [
  ...(Object.keys(LINE_ICONS) as (keyof typeof LINE_ICONS)[]),
  'CloudAgent',
  'CloudAgents',
  'CloudCatalog',
];

export interface IconProps extends Omit<SVGProps<SVGSVGElement>, 'ref' | 'color'> {
  name: IconName;
  /** Square size in px; 16 by default. */
  size?: number;
  /** Any CSS colour; the primary label colour by default. */
  color?: string;
}

/** A line icon on the 24-unit grid: stroke 2, round caps and joins, drawn in `color`. */
export function Icon({ name, size = 16, color, ...props }: IconProps) {
  const { tokens } = useKitTheme();
  const stroke = color ?? tokens.labels.primary;
  const common = { 'data-slot': 'icon', 'data-icon': name, 'aria-hidden': true, ...props };
  if (name === 'CloudAgent' || name === 'CloudAgents' || name === 'CloudCatalog') {
    return <CustomIcon name={name} size={size} color={stroke} {...common} />;
  }
  const Line = LINE_ICONS[name];
  return (
    <Line
      size={size}
      color={stroke}
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      {...common}
    />
  );
}
