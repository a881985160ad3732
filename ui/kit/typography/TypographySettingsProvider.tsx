import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { DEFAULT_TEXT_SIZE, type TextSize } from './type-scale';

export interface TypographySettings {
  textSize: TextSize;
  bold: boolean;
}

export type TypographySettingsChange = (settings: TypographySettings) => void;

export interface TypographySettingsContextValue extends TypographySettings {
  setTextSize: (textSize: TextSize) => void;
  setBold: (bold: boolean) => void;
  /** The owner's callback that sets both at once; undefined when the provider keeps them itself. */
  onSettingsChange: TypographySettingsChange | undefined;
}

const TypographySettingsContext = createContext<TypographySettingsContextValue | null>(null);

const DEFAULT_SETTINGS: TypographySettings = { textSize: DEFAULT_TEXT_SIZE, bold: false };

export interface TypographySettingsProviderProps {
  textSize?: TextSize;
  bold?: boolean;
  /** Receives every new pair; without it the provider keeps the pair itself. */
  onSettingsChange?: TypographySettingsChange;
  children?: ReactNode;
}

/** The typography scope: every text below it is drawn at this text size and bold setting. */
export function TypographySettingsProvider({
  textSize: givenTextSize,
  bold: givenBold,
  onSettingsChange,
  children,
}: TypographySettingsProviderProps) {
  const [own, setOwn] = useState<TypographySettings>({
    textSize: givenTextSize ?? DEFAULT_SETTINGS.textSize,
    bold: givenBold ?? DEFAULT_SETTINGS.bold,
  });
  const current: TypographySettings = onSettingsChange
    ? { textSize: givenTextSize ?? DEFAULT_SETTINGS.textSize, bold: givenBold ?? false }
    : own;

  // Two changes in one event (text size, then bold) must compose: each starts from the pair the
  // previous one produced, not from the pair of the last render.
  const latest = useRef(current);
  latest.current = current;
  const apply = useCallback(
    (change: Partial<TypographySettings>) => {
      const next = { ...latest.current, ...change };
      latest.current = next;
      if (onSettingsChange) {
        onSettingsChange(next);
      } else {
        setOwn(next);
      }
    },
    [onSettingsChange],
  );
  const { textSize, bold } = current;
  const setTextSize = useCallback((next: TextSize) => apply({ textSize: next }), [apply]);
  const setBold = useCallback((next: boolean) => apply({ bold: next }), [apply]);

  const value = useMemo(
    () => ({ textSize, bold, setTextSize, setBold, onSettingsChange }),
    [textSize, bold, setTextSize, setBold, onSettingsChange],
  );
  return (
    <TypographySettingsContext.Provider value={value}>
      {children}
    </TypographySettingsContext.Provider>
  );
}

export function useTypographySettings(): TypographySettingsContextValue {
  const value = useContext(TypographySettingsContext);
  if (!value) {
    throw new Error('useTypographySettings must be used within TypographySettingsProvider');
  }
  return value;
}

/** For kit texts: the nearest scope's pair, or "Large" and not bold outside any scope. */
export function useTextScope(): TypographySettings {
  const value = useContext(TypographySettingsContext);
  return value ? { textSize: value.textSize, bold: value.bold } : DEFAULT_SETTINGS;
}
