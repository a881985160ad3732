/**
 * Hands the services of the composition root down the tree: the whole graph through
 * `useAppServices`, and each layer's part through that layer's own context (sign-in runtime,
 * settings storage, the host's facilities the screens use), so modules below the shell never
 * import it.
 */
import { createContext, useContext, type ReactNode } from 'react';
import { AuthRuntimeProvider } from '../../auth';
import { ImageLoaderProvider } from '../../kit';
import { ScreenHostProvider, SettingsStorageProvider } from '../../settings';
import type { AppServices } from './app-services';

const AppServicesContext = createContext<AppServices | null>(null);

export function AppServicesProvider({
  services,
  children,
}: {
  services: AppServices;
  children: ReactNode;
}) {
  return (
    <AppServicesContext.Provider value={services}>
      <AuthRuntimeProvider runtime={services.auth}>
        <SettingsStorageProvider storage={services.settingsStorage}>
          <ScreenHostProvider host={services.host}>
            <ImageLoaderProvider loader={services.imageLoader}>{children}</ImageLoaderProvider>
          </ScreenHostProvider>
        </SettingsStorageProvider>
      </AuthRuntimeProvider>
    </AppServicesContext.Provider>
  );
}

export function useAppServices(): AppServices {
  const services = useContext(AppServicesContext);
  if (!services) {
    throw new Error('The app services are missing: render the app inside AppServicesProvider');
  }
  return services;
}

/** The app services when a provider gives them, else undefined (screens drawn alone in tests). */
export function useOptionalAppServices(): AppServices | undefined {
  return useContext(AppServicesContext) ?? undefined;
}
