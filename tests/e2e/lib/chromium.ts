/**
 * The UI in Debian's Chromium through playwright-core (no browser download): serves the built UI
 * (build/ui) with `vite preview` on 127.0.0.1:1420, the development origin the sign-in return page
 * is registered for, and opens pages in a headless Chromium.
 *
 * Only one preview can hold the port, so `startUiPreview` takes a lock shared by every test process
 * of this checkout and waits (bounded) for a running preview to finish. `stop` ends the server by
 * its process group id and releases the lock.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

export const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const UI_BUILD_DIR = join(REPO_ROOT, 'build/ui');
export const SCREENSHOT_DIR = join(REPO_ROOT, 'build/screenshots');
export const PREVIEW_PORT = 1420;
export const PREVIEW_ORIGIN = `http://127.0.0.1:${PREVIEW_PORT}`;
export const CHROMIUM_PATH = '/usr/bin/chromium';

const LOCK_DIR = join(REPO_ROOT, 'build/.ui-preview.lock');
const LOCK_WAIT_MS = 180_000;
const START_WAIT_MS = 60_000;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** Takes the preview lock: a folder made atomically, holding the owner's pid. */
async function acquireLock(): Promise<void> {
  mkdirSync(dirname(LOCK_DIR), { recursive: true });
  const deadline = Date.now() + LOCK_WAIT_MS;
  for (;;) {
    try {
      mkdirSync(LOCK_DIR);
      writeFileSync(join(LOCK_DIR, 'pid'), String(process.pid));
      return;
    } catch {
      // Held. A lock whose owner died is stale and removed.
      const pidFile = join(LOCK_DIR, 'pid');
      const owner = existsSync(pidFile) ? Number(readFileSync(pidFile, 'utf8')) : NaN;
      if (Number.isInteger(owner) && owner > 0 && !processAlive(owner)) {
        rmSync(LOCK_DIR, { recursive: true, force: true });
        continue;
      }
      if (Date.now() > deadline) {
        throw new Error(
          `Another test has held the UI preview on port ${PREVIEW_PORT} for over ${LOCK_WAIT_MS / 1000} s (lock ${LOCK_DIR})`,
        );
      }
      await sleep(250);
    }
  }
}

function releaseLock(): void {
  rmSync(LOCK_DIR, { recursive: true, force: true });
}

export interface UiPreview {
  origin: string;
  stop(): Promise<void>;
}

async function answers(url: string): Promise<boolean> {
  try {
    const response = await fetch(url, { signal: AbortSignal.timeout(2000) });
    return response.ok;
  } catch {
    return false;
  }
}

function stopProcessGroup(child: ChildProcess): Promise<void> {
  return new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null || child.pid === undefined)
      return done();
    const timer = setTimeout(() => {
      try {
        process.kill(-child.pid!, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }, 5000);
    child.once('exit', () => {
      clearTimeout(timer);
      done();
    });
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch {
      clearTimeout(timer);
      done();
    }
  });
}

/** Serves build/ui on 127.0.0.1:1420 until `stop`. The UI must have been built (`make ui`). */
export async function startUiPreview(): Promise<UiPreview> {
  if (!existsSync(join(UI_BUILD_DIR, 'index.html'))) {
    throw new Error(`No UI build in ${UI_BUILD_DIR}: run "make ui" (or "npm run build:ui") first`);
  }
  await acquireLock();
  let output = '';
  const child = spawn(
    'npx',
    [
      'vite',
      'preview',
      '--config',
      'ui/vite.config.ts',
      '--host',
      '127.0.0.1',
      '--port',
      String(PREVIEW_PORT),
      '--strictPort',
    ],
    { cwd: REPO_ROOT, detached: true, stdio: ['ignore', 'pipe', 'pipe'] },
  );
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const stop = async () => {
    await stopProcessGroup(child);
    releaseLock();
  };
  const deadline = Date.now() + START_WAIT_MS;
  while (!(await answers(`${PREVIEW_ORIGIN}/index.html`))) {
    if (child.exitCode !== null || Date.now() > deadline) {
      await stop();
      throw new Error(`vite preview did not start on ${PREVIEW_ORIGIN}:\n${output.slice(-2000)}`);
    }
    await sleep(200);
  }
  return { origin: PREVIEW_ORIGIN, stop };
}

export function launchChromium(): Promise<Browser> {
  if (!existsSync(CHROMIUM_PATH)) {
    throw new Error(`Chromium is not installed at ${CHROMIUM_PATH} (Debian package "chromium")`);
  }
  return chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    timeout: 60_000,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

export interface PageOptions {
  /** Items put into the origin's local storage before the first page loads. */
  localStorage?: Record<string, string>;
  colorScheme?: 'light' | 'dark';
  viewport?: { width: number; height: number };
}

/** A fresh browser context (own storage) and page on the preview origin. */
export async function openContext(
  browser: Browser,
  options: PageOptions = {},
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({
    colorScheme: options.colorScheme ?? 'light',
    viewport: options.viewport ?? { width: 1000, height: 640 },
    storageState: {
      cookies: [],
      origins: [
        {
          origin: PREVIEW_ORIGIN,
          localStorage: Object.entries(options.localStorage ?? {}).map(([name, value]) => ({
            name,
            value,
          })),
        },
      ],
    },
  });
  const page = await context.newPage();
  return { context, page };
}

/** Saves a full-page screenshot as build/screenshots/<name>.png and returns its path. */
export async function screenshot(page: Page, name: string): Promise<string> {
  mkdirSync(SCREENSHOT_DIR, { recursive: true });
  const path = join(SCREENSHOT_DIR, `${name}.png`);
  await page.screenshot({ path });
  return path;
}
