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
