/**
 * The frame every route shares: the theme and typography scopes bound to the root state, the
 * loading boundary, the start gate, the query cache, the platform sources and the layout contexts,
 * and the start-up sequence that restores the stored appearance and tells the host the interface is
 * ready. Everything it works with comes from the app services.
 */
import { QueryClientProvider } from '@tanstack/react-query';
import {
  Fragment,
  Suspense,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { flushSync } from 'react-dom';
import { Outlet } from 'react-router';
import {
  changeInterfaceLanguage,
  currentInterfaceLanguage,
  type InterfaceLanguage,
} from '../../../i18n';
import {
  FullAreaSpinner,
  ThemeProvider,
  TypographySettingsProvider,
  type ThemeMode,
  type TypographySettings,
} from '../../../kit';
import { PlatformSourcesProvider } from '../../../platform/queries/sources';
import {
  InterfaceLanguageContext,
  SettingsLayoutProvider,
  saveInterfaceLanguage,
  type AppearanceSettings,
  type InterfaceLanguageControl,
  type TextSize,
  type ThemePreference,
} from '../../../settings';
import type { AppServices } from '../../root/app-services';
import { useAppServices } from '../../root/AppServicesProvider';
import { applyDocumentLanguage, applyDocumentTheme } from '../../root/document';
import { runStartup } from '../../root/startup';
import { appearanceIfRead, beginStartupReads } from '../../root/startup-reads';
import { SidebarLayoutProvider } from '../../sidebar/SidebarLayout';
import { StartGate } from './StartGate';

/** Light, "Large" and regular until the stored settings are loaded. */
const INITIAL_APPEARANCE: AppearanceSettings = {
  themePreference: 'light',
  textSize: 'Large',
  bold: false,
};

function sameAppearance(a: AppearanceSettings, b: AppearanceSettings): boolean {
  return a.themePreference === b.themePreference && a.textSize === b.textSize && a.bold === b.bold;
}

/**
 * Runs the start-up sequence once, from the first render's commit (a layout effect) rather than
 * after the first frame (a passive effect): when the stored settings have already been read, as the
 * start-up script arranges, the stored appearance is applied and "app_ready" requested before the
 * page draws at all, so the page lays out and draws its first screen once, in the stored appearance.
 */
function useStartup(
  services: AppServices,
  apply: (settings: AppearanceSettings) => void,
  applyLanguage: (language: InterfaceLanguage) => void,
): void {
  const started = useRef(false);
  useLayoutEffect(() => {
    // Once per page, also when a development build mounts the layout twice.
    if (started.current) return;
    started.current = true;
    // Usually begun by the start-up script before the first render; these are the same reads.
    const reads = beginStartupReads(services);
    void runStartup({
      inDesktopHost: services.inDesktopHost,
      loadLanguage: () => reads.language,
      applyLanguage: (language) => flushSync(() => applyLanguage(language)),
      loadAppearance: () => reads.appearance,
      // Drawn synchronously, so the host is never told "ready" before the stored theme shows.
      applyAppearance: (settings) => flushSync(() => apply(settings)),
      prefetchAppSettings: () => reads.appSettings,
      reportReady: services.reportReady,
    });
  }, [services, apply, applyLanguage]);
}

/**
 * The interface language on screen and its change. A change loads the language's texts, stores
 * the choice and only then shows it; the routes are drawn anew in it (many screens read their
 * texts once, when drawn), while the state above them (the query cache, the sidebar) stays.
 */
function useInterfaceLanguageState(services: AppServices) {
  const [language, setShown] = useState<InterfaceLanguage>(currentInterfaceLanguage);
  const show = useCallback((next: InterfaceLanguage) => {
    applyDocumentLanguage(next);
    setShown(next);
  }, []);
  const setLanguage = useCallback(
    async (next: InterfaceLanguage) => {
      const previous = currentInterfaceLanguage();
      await changeInterfaceLanguage(next);
      try {
        await saveInterfaceLanguage(services.settingsStorage, next);
      } catch (error) {
        // Not kept, so not shown: the screen says the setting could not be saved.
        await changeInterfaceLanguage(previous);
        throw error;
      }
      show(next);
    },
    [services, show],
  );
  const control = useMemo<InterfaceLanguageControl>(
    () => ({ language, setLanguage }),
    [language, setLanguage],
  );
  return { control, show };
}

export function RootProviders({ children }: { children?: ReactNode }) {
  const services = useAppServices();
  const [appearance, setAppearance] = useState(
    () => appearanceIfRead(services) ?? INITIAL_APPEARANCE,
  );
  // Settings equal to those on screen keep the state as it is, so nothing is drawn again.
  const applyAppearance = useCallback(
    (settings: AppearanceSettings) =>
      setAppearance((current) => (sameAppearance(current, settings) ? current : settings)),
    [],
  );
  const language = useInterfaceLanguageState(services);
  useStartup(services, applyAppearance, language.show);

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
            <QueryClientProvider client={services.queryClient}>
              <PlatformSourcesProvider
                services={services.platform}
                localAgents={services.localAgents}
                localChats={services.localChats}
              >
                <SidebarLayoutProvider>
                  <SettingsLayoutProvider>
                    <InterfaceLanguageContext.Provider value={language.control}>
                      <Fragment key={language.control.language}>{children}</Fragment>
                    </InterfaceLanguageContext.Provider>
                  </SettingsLayoutProvider>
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
