/**
 * The stored settings the start-up sequence needs, read as early as the page can: the start-up
 * script begins the reads before anything else and holds the first render until they have
 * answered (or a short time has passed), so the sequence, which runs in the first render's commit,
 * finds the answers there and the first frame the page draws is already in the stored appearance.
 * The start-up sequence takes the same reads; pages that never began them early begin them there.
 */
import {
  changeInterfaceLanguage,
  currentInterfaceLanguage,
  type InterfaceLanguage,
} from '../../i18n';
import {
  appSettingsQueryOptions,
  loadAppearanceSettings,
  loadInterfaceLanguage,
  type AppSettings,
  type AppearanceSettings,
} from '../../settings';
import type { AppServices } from './app-services';

export interface StartupReads {
  /** The stored appearance (the defaults when the store cannot be read). */
  readonly appearance: Promise<AppearanceSettings>;
  /** The app settings, fetched into the query cache under their own query. */
  readonly appSettings: Promise<AppSettings>;
  /**
   * The interface language the user chose, its texts switched to as soon as it is read (before
   * the first render when it answers in time); Russian when the choice cannot be read or its
   * table cannot be loaded.
   */
  readonly language: Promise<InterfaceLanguage>;
}

async function readAndSwitchLanguage(
  services: Pick<AppServices, 'settingsStorage'>,
): Promise<InterfaceLanguage> {
  const chosen = await loadInterfaceLanguage(services.settingsStorage);
  try {
    await changeInterfaceLanguage(chosen);
  } catch (error) {
    console.error('[Startup] the chosen interface language could not be applied:', error);
  }
  return currentInterfaceLanguage();
}

const begun = new WeakMap<object, StartupReads>();
const appearanceRead = new WeakMap<object, AppearanceSettings>();

/** Begins the reads on the services' storage once; later calls return the same reads. */
export function beginStartupReads(
  services: Pick<AppServices, 'settingsStorage' | 'queryClient'>,
): StartupReads {
  let reads = begun.get(services);
  if (!reads) {
    const { settingsStorage, queryClient } = services;
    reads = {
      appearance: loadAppearanceSettings(settingsStorage),
      appSettings: queryClient.fetchQuery(appSettingsQueryOptions(settingsStorage)),
      language: readAndSwitchLanguage(services),
    };
    // A read that fails is reported to the sequence when it awaits it, not as an unhandled rejection.
    reads.appearance
      .then((appearance) => appearanceRead.set(services, appearance))
      .catch(() => undefined);
    reads.appSettings.catch(() => undefined);
    reads.language.catch(() => undefined);
    begun.set(services, reads);
  }
  return reads;
}

/**
 * The longest the first render waits for the reads. A store that answers late or never (the reads
 * retry for about 0.4 s before giving the defaults) holds the interface no longer than this; the
 * start-up sequence then waits for the answers after the first render, as it always may.
 */
export const FIRST_RENDER_WAIT_MS = 300;

/** Resolves once the reads have settled (answered or failed), or after `limitMs`, if sooner. */
export function startupReadsSettled(
  reads: StartupReads,
  limitMs: number = FIRST_RENDER_WAIT_MS,
): Promise<void> {
  return new Promise((done) => {
    const timer = setTimeout(done, limitMs);
    void Promise.allSettled([reads.appearance, reads.appSettings, reads.language]).then(() => {
      clearTimeout(timer);
      done();
    });
  });
}

/**
 * The stored appearance when the services' read has already answered (as it has by the first
 * render, when the start-up script waited for it), else undefined: the root layout draws its
 * first render in it, so the start-up sequence's apply finds it on screen and draws nothing again.
 */
export function appearanceIfRead(services: object): AppearanceSettings | undefined {
  return appearanceRead.get(services);
}
