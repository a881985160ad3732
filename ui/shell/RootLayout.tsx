/**
 * The frame every route shares: the theme and typography scopes bound to the root state, the
 * loading boundary, the start gate, the query cache and the layout contexts, and the start-up
 * sequence that restores the stored appearance and tells the host the interface is ready.
 */
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { Suspense, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { Outlet } from 'react-router';
import { APP_STORE_FILE, createStoreStorageAdapter } from '../auth/app-store';
import { invoke, isDesktopHost } from '../host/bridge';
import {
  FullAreaSpinner,
  ThemeProvider,
  TypographySettingsProvider,
  type ThemeMode,
  type TypographySettings,
} from '../kit';
import { PlatformSourcesProvider } from '../platform/queries';
import { createQueryClient } from '../platform/queryClient';
import {
  SettingsLayoutProvider,
  appSettingsQueryOptions,
  loadAppearanceSettings,
  setSettingsStorage,
  type AppearanceSettings,
  type TextSize,
  type ThemePreference,
} from '../settings';
import { applyDocumentTheme } from './document';
import { runStartup } from './startup';
import { SidebarLayoutProvider } from './sidebar/SidebarLayout';
import { StartGate } from './StartGate';

/** Light, "Large" and regular until the stored settings are loaded. */
const INITIAL_APPEARANCE: AppearanceSettings = {
  themePreference: 'light',
  textSize: 'Large',
  bold: false,
};

function useStartup(queryClient: QueryClient, apply: (settings: AppearanceSettings) => void): void {
  const started = useRef(false);
  useEffect(() => {
    // Once per page, also when a development build mounts the layout twice.
    if (started.current) return;
    started.current = true;
    void runStartup({
      inDesktopHost: isDesktopHost(),
      bindSettingsStorage: () => setSettingsStorage(createStoreStorageAdapter(APP_STORE_FILE)),
      loadAppearance: loadAppearanceSettings,
      // Drawn synchronously, so the host is never told "ready" before the stored theme shows.
      applyAppearance: (settings) => flushSync(() => apply(settings)),
      prefetchAppSettings: () => queryClient.fetchQuery(appSettingsQueryOptions()),
      reportReady: () => invoke('app_ready'),
    });
  }, [queryClient, apply]);
}

export function RootProviders({ children }: { children?: ReactNode }) {
  const [appearance, setAppearance] = useState(INITIAL_APPEARANCE);
  const [queryClient] = useState(createQueryClient);
  useStartup(queryClient, setAppearance);

  const setThemePreference = useCallback(
    (themePreference: ThemePreference) =>
      setAppearance((current) => ({ ...current, themePreference })),
    [],
  );
  const setTypography = useCallback(
    ({ textSize, bold }: TypographySettings) =>
      setAppearance((current) => ({ ...current, textSize: textSize as TextSize, bold })),
    [],
  );
  const onModeChange = useCallback((mode: ThemeMode) => applyDocumentTheme(mode), []);

  return (
    <ThemeProvider
      preference={appearance.themePreference}
      onPreferenceChange={setThemePreference}
      onModeChange={onModeChange}
    >
      {/* The typography provider is also the scope that hands the pair to every kit text. */}
      <TypographySettingsProvider
        textSize={appearance.textSize}
        bold={appearance.bold}
        onSettingsChange={setTypography}
      >
        <Suspense fallback={<FullAreaSpinner size="large" fullScreen />}>
          <StartGate>
            <QueryClientProvider client={queryClient}>
              <PlatformSourcesProvider>
                <SidebarLayoutProvider>
                  <SettingsLayoutProvider>{children}</SettingsLayoutProvider>
                </SidebarLayoutProvider>
              </PlatformSourcesProvider>
            </QueryClientProvider>
          </StartGate>
        </Suspense>
      </TypographySettingsProvider>
    </ThemeProvider>
  );
}

/** The root route's element. */
export function RootLayout() {
  return (
    <RootProviders>
      <Outlet />
    </RootProviders>
  );
}
