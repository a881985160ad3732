import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

export interface SettingsLayoutValue {
  /** A title a settings screen sets for the header; undefined lets the path decide. */
  title: string | undefined;
  setTitle: (title: string | undefined) => void;
}

const SettingsLayoutContext = createContext<SettingsLayoutValue | null>(null);

export function SettingsLayoutProvider({ children }: { children?: ReactNode }) {
  const [title, setTitle] = useState<string | undefined>(undefined);
  const value = useMemo(() => ({ title, setTitle }), [title]);
  return <SettingsLayoutContext.Provider value={value}>{children}</SettingsLayoutContext.Provider>;
}

export function useSettingsLayout(): SettingsLayoutValue {
  const value = useContext(SettingsLayoutContext);
  if (!value) throw new Error('useSettingsLayout must be used within SettingsLayoutProvider');
  return value;
}
