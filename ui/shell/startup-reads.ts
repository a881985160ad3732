/**
 * The stored settings the start-up sequence needs, read as early as the page can: the start-up
 * script begins the reads before anything else (before the first render), so the answers are on
 * their way while the interface is drawn instead of being asked for after it. The start-up
 * sequence later takes the same reads; pages that never began them early begin them there.
 */
import {
  appSettingsQueryOptions,
  loadAppearanceSettings,
  type AppSettings,
  type AppearanceSettings,
} from '../settings';
import type { AppServices } from './app-services';

export interface StartupReads {
  /** The stored appearance (the defaults when the store cannot be read). */
  readonly appearance: Promise<AppearanceSettings>;
  /** The app settings, fetched into the query cache under their own query. */
  readonly appSettings: Promise<AppSettings>;
}

const begun = new WeakMap<object, StartupReads>();

/** Begins both reads on the services' storage once; later calls return the same reads. */
export function beginStartupReads(
  services: Pick<AppServices, 'settingsStorage' | 'queryClient'>,
): StartupReads {
  let reads = begun.get(services);
  if (!reads) {
    const { settingsStorage, queryClient } = services;
    reads = {
      appearance: loadAppearanceSettings(settingsStorage),
      appSettings: queryClient.fetchQuery(appSettingsQueryOptions(settingsStorage)),
    };
    // A read that fails is reported to the sequence when it awaits it, not as an unhandled rejection.
    reads.appearance.catch(() => undefined);
    reads.appSettings.catch(() => undefined);
    begun.set(services, reads);
  }
  return reads;
}
