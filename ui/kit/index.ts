// The UI kit: tokens, typography, motion, icons and components. It knows nothing of the domain.
import './font';

export { colorTokens, lightTokens, darkTokens, tokenByName } from './theme/tokens';
export type { ColorTokens, ThemeMode, ThemePreference, AccentName } from './theme/tokens';
export { elevation, elevationShadow } from './theme/elevation';
export type { Elevation, ElevationLevel } from './theme/elevation';
export { darken, withAlpha, parseColor, formatColor } from './theme/color';
export {
  ThemeProvider,
  useTheme,
  resolveThemeMode,
  DARK_SCHEME_QUERY,
} from './theme/ThemeProvider';
export type { ThemeProviderProps, ThemeContextValue } from './theme/ThemeProvider';

export {
  TEXT_SIZES,
  DEFAULT_TEXT_SIZE,
  TEXT_SIZE_FACTORS,
  TEXT_STYLES,
  FONT_FAMILY,
  textMetrics,
  textSizePosition,
  textSizeAtPosition,
  isTextSize,
} from './typography/type-scale';
export type { TextSize, TextStyleName, TextMetrics } from './typography/type-scale';
export {
  TypographySettingsProvider,
  useTypographySettings,
} from './typography/TypographySettingsProvider';
export type {
  TypographySettings,
  TypographySettingsChange,
  TypographySettingsProviderProps,
  TypographySettingsContextValue,
} from './typography/TypographySettingsProvider';

export { useReducedMotion, easing, cssEasing, controlSpring } from './motion/motion';
export type { EasingName } from './motion/motion';

export { Icon, ICON_NAMES } from './icons/Icon';
export type { IconName, IconProps } from './icons/Icon';

export { Text, useTextStyle } from './components/Text';
export type { TextProps, TextColor } from './components/Text';
export { Button } from './components/Button';
export type { ButtonProps, ButtonSize } from './components/Button';
export { buttonColors } from './components/button-colors';
export type { ButtonVariant, ButtonState, ButtonColors } from './components/button-colors';
export { SunLoader } from './components/SunLoader';
export type { SunLoaderProps, SunLoaderSize } from './components/SunLoader';

export { glassLook } from './components/glass-style';
export { backdropFiltersDrawn, solidOver } from './theme/backdrop';
export type { GlassMaterial, GlassEffect, GlassLook } from './components/glass-style';
export { GlassSurface, GlassPanel } from './components/Glass';
export type { GlassSurfaceProps, GlassPanelProps } from './components/Glass';
export { Skeleton, SKELETON_STYLE_ID, SKELETON_ANIMATION } from './components/Skeleton';
export type { SkeletonProps } from './components/Skeleton';
export { ScrollArea, SCROLL_STYLE_ID } from './components/ScrollArea';
export { isNearVisibleArea, scrollingAncestor } from './layout/near-view';
export type {
  ScrollAreaProps,
  ScrollOrientation,
  ScrollBarStrategy,
} from './components/ScrollArea';
export { Switch } from './components/Switch';
export type { SwitchProps, SwitchSize } from './components/Switch';
export { Slider, sliderValueAt } from './components/Slider';
export type { SliderProps } from './components/Slider';
export { SegmentedControl } from './components/SegmentedControl';
export type { SegmentedControlProps, SegmentedSize } from './components/SegmentedControl';
export { ButtonGroup } from './components/ButtonGroup';
export type { ButtonGroupProps } from './components/ButtonGroup';
export { Search } from './components/Search';
export type { SearchProps, SearchShape, SearchSize } from './components/Search';
export { Menu } from './components/Menu';
export type { MenuProps, MenuItem } from './components/Menu';
export { AlertDialog } from './components/AlertDialog';
export type { AlertDialogProps, AlertAction, AlertActionRole } from './components/AlertDialog';
export { Dialog, DialogClose } from './components/Dialog';
export type { DialogProps } from './components/Dialog';
export { Popover } from './components/Popover';
export type { PopoverProps } from './components/Popover';
export { Disclosure } from './components/Disclosure';
export type { DisclosureProps } from './components/Disclosure';
export { FOCUS_RING_CLASS, classNames, useFocusRing } from './theme/focus-ring';
export { Tooltip } from './components/Tooltip';
export type { TooltipProps } from './components/Tooltip';
export { FullAreaSpinner, StatusDot } from './components/Spinner';
export type { FullAreaSpinnerProps, StatusDotProps } from './components/Spinner';
export { MessageBubble } from './components/MessageBubble';
export type { MessageBubbleProps, BubbleLink, BubbleThumbnail } from './components/MessageBubble';
export { BaseItem } from './components/BaseItem';
export type { BaseItemProps, RowMenuItem } from './components/BaseItem';
export { Sidebar, ListItem, SIDEBAR_PANEL_WIDTH_PX } from './components/Sidebar';
export type {
  SidebarProps,
  SidebarEntry,
  SidebarRow,
  SidebarSection,
  SidebarList,
  ListItemProps,
} from './components/Sidebar';
export { Avatar, AgentAvatar, AVATAR_SIZES } from './avatar/Avatar';
export type { AvatarProps, AgentAvatarProps, AvatarSize, AvatarShape } from './avatar/Avatar';
export { ImageLoaderProvider, useLoadedImage } from './avatar/image-loader';
export type { ImageLoader, LoadedImage } from './avatar/image-loader';
export { springTransition, springCurve } from './motion/spring';
export type { SpringOptions, SpringCurve } from './motion/spring';
export { usePresence, keyframeAnimation, useMotionKeyframes } from './motion/presence';
export type { KeyframeName } from './motion/presence';
export { cssTransition } from './motion/motion';
