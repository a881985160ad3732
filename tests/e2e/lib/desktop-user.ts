/**
 * A user of the desktop host in the end-to-end suites: private folders whose default browser is
 * the headless sign-in helper, the app store file kept there, and the host started for that user.
 * The suites that sign in share this start instead of each writing its own.
 */
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { headlessBrowserUser } from './browser-user';
import { startHost, type HostSession } from './host';

/** Scripts for `waitFor`: the main layout after sign-in, and the login page. */
export const ON_MAIN_ROUTE = `return !!document.querySelector('[data-testid="main-layout"]') && !location.pathname.startsWith('/login');`;
export const ON_LOGIN_PAGE = `return !!document.querySelector('[data-testid="login-button"]') && location.pathname.startsWith('/login');`;

const STORE_FOLDER = 'com.miravel.zentrova';
const STORE_FILE = 'zentrova.app.json';

export class DesktopUser {
  readonly root: string;
  readonly env: Record<string, string>;
  host: HostSession | undefined;

  /** Creates the folders under a new temporary folder named after the suite. */
  constructor(suite: string) {
    this.root = mkdtempSync(join(tmpdir(), `zentrova-${suite}-e2e-`));
    this.env = headlessBrowserUser(this.root);
  }

  get storePath(): string {
    return join(this.env.XDG_DATA_HOME!, STORE_FOLDER, STORE_FILE);
  }

  /** The app store file as the host last saved it; empty before the first save. */
  readStore(): Record<string, unknown> {
    try {
      return JSON.parse(readFileSync(this.storePath, 'utf8')) as Record<string, unknown>;
    } catch {
      return {};
    }
  }

  writeStore(content: Record<string, unknown>): void {
    mkdirSync(join(this.env.XDG_DATA_HOME!, STORE_FOLDER), { recursive: true, mode: 0o700 });
    writeFileSync(this.storePath, JSON.stringify(content), { mode: 0o600 });
  }

  /** The store once `accepts` holds for it, or as it is after `tries` × 100 ms. */
  async storeWhen(
    accepts: (store: Record<string, unknown>) => boolean,
    tries = 100,
  ): Promise<Record<string, unknown>> {
    let store = this.readStore();
    for (let i = 0; i < tries && !accepts(store); i++) {
      await new Promise((done) => setTimeout(done, 100));
      store = this.readStore();
    }
    return store;
  }

  /** What the headless browser has logged (the pages it was sent to). */
  browserLog(): string {
    try {
      return readFileSync(this.env.ZENTROVA_BROWSER_LOG!, 'utf8');
    } catch {
      return '';
    }
  }

  async start(args: string[] = []): Promise<HostSession> {
    this.host = await startHost({ env: this.env, args });
    return this.host;
  }

  async stop(): Promise<void> {
    await this.host?.stop();
    this.host = undefined;
  }

  /** Presses the login button once the login page shows and waits for the main layout. */
  async signIn(session: HostSession, timeoutMs = 90_000): Promise<void> {
    await session.waitFor(ON_LOGIN_PAGE, 60_000);
    await session.execute(`document.querySelector('[data-testid="login-button"]').click();`);
    try {
      await session.waitFor(ON_MAIN_ROUTE, timeoutMs);
    } catch (error) {
      throw new Error(`${String(error)}\nheadless browser: ${this.browserLog()}`);
    }
  }

  /**
   * Stops the host and removes the folders; the web engine's helper processes may still be writing
   * their caches for a moment after the host has ended, so the removal is retried, and what is
   * left after that is only warned about.
   */
  async dispose(): Promise<void> {
    await this.stop();
    try {
      rmSync(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (error) {
      // A helper still writing its cache leaves a folder in the temporary folder, not a failure.
      console.warn(`desktop user: could not remove ${this.root}: ${String(error)}`);
    }
  }
}
