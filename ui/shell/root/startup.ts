/**
 * The start-up sequence of the page, run once after the first render. Each step waits for the one
 * before it, so the host is told the interface is ready only once the stored appearance is on
 * screen and the app settings are in the cache. No step can stop the start: a failure is skipped
 * and the next step runs (the host shows the main window by itself if "app_ready" never arrives).
 */
import { INTERFACE_LANGUAGE, type InterfaceLanguage } from '../../i18n';
import { DEFAULT_APPEARANCE_SETTINGS, type AppearanceSettings } from '../../settings';

export interface StartupSteps {
  /** Whether the page runs inside the desktop host; outside it no host command is requested. */
  inDesktopHost: boolean;
  loadAppearance(): Promise<AppearanceSettings>;
  /** Puts the settings into the root state and returns once they are drawn. */
  applyAppearance(settings: AppearanceSettings): void;
  /** The interface language the user chose, its texts loaded (Russian by default). */
  loadLanguage?(): Promise<InterfaceLanguage>;
  /** Puts the language into the root state and the document, and returns once it is drawn. */
  applyLanguage?(language: InterfaceLanguage): void;
  prefetchAppSettings(): Promise<unknown>;
  reportReady(): Promise<unknown>;
}

/**
 * Marks on the page's performance timeline, named "zentrova:startup:<step>", record when each step
 * finished (start-up measurements and end-to-end tests read them); the "app-ready" mark, set just
 * before the request, carries the mode the body shows at that moment.
 */
export const STARTUP_MARK_PREFIX = 'zentrova:startup:';

function mark(step: string, detail?: Record<string, unknown>): void {
  try {
    performance.mark(STARTUP_MARK_PREFIX + step, detail === undefined ? undefined : { detail });
  } catch {
    // A page without the performance timeline starts all the same.
  }
}

async function ignoringFailure(step: () => Promise<unknown> | unknown): Promise<void> {
  try {
    await step();
  } catch {
    // See above: start-up carries on without the failed step.
  }
}

export async function runStartup(steps: StartupSteps): Promise<void> {
  if (steps.loadLanguage && steps.applyLanguage) {
    let language: InterfaceLanguage = INTERFACE_LANGUAGE;
    const load = steps.loadLanguage;
    await ignoringFailure(async () => {
      language = await load();
    });
    steps.applyLanguage(language);
    mark('language-applied', { language });
  }
  let appearance: AppearanceSettings = DEFAULT_APPEARANCE_SETTINGS;
  await ignoringFailure(async () => {
    appearance = await steps.loadAppearance();
  });
  steps.applyAppearance(appearance);
  mark('appearance-applied', { ...appearance });
  await ignoringFailure(() => steps.prefetchAppSettings());
  mark('app-settings-fetched');
  if (steps.inDesktopHost) {
    mark('app-ready', { theme: document.body.getAttribute('data-theme') });
    await ignoringFailure(() => steps.reportReady());
  }
}
