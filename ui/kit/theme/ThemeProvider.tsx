import {
  createContext,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { useMediaQuery } from '../motion/media-query';
import { colorTokens, type ColorTokens, type ThemeMode, type ThemePreference } from './tokens';

export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

export interface ThemeContextValue {
  preference: ThemePreference;
  mode: ThemeMode;
  tokens: ColorTokens;
  setPreference: (preference: ThemePreference) => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

export interface ThemeProviderProps {
  /** "system" when not given. */
  preference?: ThemePreference;
  /** Receives every preference chosen through `setPreference`; without it the provider keeps it. */
  onPreferenceChange?: (preference: ThemePreference) => void;
  /** Called with the resolved mode at mount and whenever it changes, before the screen is painted. */
  onModeChange?: (mode: ThemeMode) => void;
  children?: ReactNode;
}

export function resolveThemeMode(preference: ThemePreference, systemDark: boolean): ThemeMode {
  if (preference === 'dark' || (preference === 'system' && systemDark)) {
    return 'dark';
  }
  return 'light';
}

/**
 * Holds the theme preference and resolves it to a mode, following the system scheme live.
 * Providers nest: an inner provider with a fixed preference draws its content in that mode.
 */
export function ThemeProvider({
  preference: givenPreference = 'system',
  onPreferenceChange,
  onModeChange,
  children,
}: ThemeProviderProps) {
  const [ownPreference, setOwnPreference] = useState(givenPreference);
  const [lastGiven, setLastGiven] = useState(givenPreference);
  if (lastGiven !== givenPreference) {
    // A new preference from the owner replaces the one kept inside.
    setLastGiven(givenPreference);
    setOwnPreference(givenPreference);
  }
  const preference = onPreferenceChange ? givenPreference : ownPreference;
  const systemDark = useMediaQuery(DARK_SCHEME_QUERY);
  const mode = resolveThemeMode(preference, systemDark);

  // The callback is read through a ref so that a new function identity is not a mode change.
  const modeCallback = useRef(onModeChange);
  modeCallback.current = onModeChange;
  useLayoutEffect(() => {
    modeCallback.current?.(mode);
  }, [mode]);

  const setPreference = useCallback(
    (next: ThemePreference) => {
      if (onPreferenceChange) {
        onPreferenceChange(next);
      } else {
        setOwnPreference(next);
      }
    },
    [onPreferenceChange],
  );

  const value = useMemo(
    () => ({ preference, mode, tokens: colorTokens[mode], setPreference }),
    [preference, mode, setPreference],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) {
    throw new Error('useTheme must be used within ThemeProvider');
  }
  return value;
}

const FALLBACK_THEME: ThemeContextValue = {
  preference: 'light',
  mode: 'light',
  tokens: colorTokens.light,
  setPreference: () => {},
};

/** For kit components: the nearest theme, or the light theme when drawn outside any provider. */
export function useKitTheme(): ThemeContextValue {
  return useContext(ThemeContext) ?? FALLBACK_THEME;
}
