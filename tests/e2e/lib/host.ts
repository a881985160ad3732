/**
 * The real desktop host under WebKitWebDriver, for end-to-end tests. Each `startHost` runs its own
 * driver on a free loopback port, which starts the host executable with `--automation` (the host
 * then turns single instance off unless asked, and lets the driver drive its main web view). The
 * host gets private XDG folders, so it never meets a user's instance or data.
 *
 * Needs a display: run inside `scripts/test-session` (tests/e2e/run-e2e.sh does).
 * `stop` ends the session (the host exits when its main window closes), then ends the driver and
 * anything it left behind, by pid.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const SCREENSHOT_DIR = join(REPO_ROOT, 'build/screenshots');
/** The host executable: `ZENTROVA_HOST_BINARY`, else the one `make host` builds. */
export const HOST_BINARY =
  process.env.ZENTROVA_HOST_BINARY ?? join(REPO_ROOT, 'build/host/zentrova');
const DRIVER = '/usr/bin/WebKitWebDriver';
const DRIVER_START_MS = 30_000;
const REQUEST_MS = 60_000;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

export interface StartHostOptions {
  /** Extra host arguments after `--automation` (test switches: `--single-instance`,
   * `--main-page=<page>`, `--splash-fallback-ms=<n>`). */
  args?: string[];
  /** Extra environment for the driver and so the host. */
  env?: Record<string, string>;
}

/** The outcome of `invoke` in the page: the host's value, or its error text. */
export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: string };

export interface HostSession {
  /** Private folders of this host: XDG_RUNTIME_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME. */
  env: Record<string, string>;
  /** Runs `body` as a function in the page and returns its (JSON) result. */
  execute<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  /** Runs `body` with a `done` callback as its last argument; resolves with what it passes. */
  executeAsync<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  /** Calls a host command through the page's bridge. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<InvokeOutcome>;
  /** The text content of the first element matching `selector`, or null. */
  text(selector: string): Promise<string | null>;
  /** Polls `body` in the page until it returns a truthy value; throws after `timeoutMs`. */
  waitFor<T = unknown>(body: string, timeoutMs?: number): Promise<T>;
  /** Opens a new window (outside the window table) through the driver, switches to it and loads
   * `url`; returns both window handles. */
  newWindow(url: string): Promise<{ main: string; handle: string }>;
  /** Makes the window of `handle` the one that scripts run in. */
  switchTo(handle: string): Promise<void>;
  /** Resident memory (KiB) and thread count of the host process itself, read from /proc. */
  processStatus(): { residentKiB: number; threads: number };
  /** The process id of the host itself (below the driver). */
  hostPid(): number;
  /** Saves a PNG of the main web view as build/screenshots/<name>.png; returns the path. */
  screenshot(name: string): Promise<string>;
  stop(): Promise<void>;
}

async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

function privateFolders(): { root: string; env: Record<string, string> } {
  const root = mkdtempSync(join(tmpdir(), 'zentrova-e2e-'));
  const env: Record<string, string> = {};
  for (const [name, folder] of [
    ['XDG_RUNTIME_DIR', 'runtime'],
    ['XDG_DATA_HOME', 'data'],
    ['XDG_CONFIG_HOME', 'config'],
    ['XDG_CACHE_HOME', 'cache'],
  ] as const) {
    const path = join(root, folder);
    mkdirSync(path, { recursive: true, mode: 0o700 });
    env[name] = path;
  }
  return { root, env };
}

/** Every process below `pid` (children first), read from /proc. */
function descendants(pid: number): number[] {
  const found: number[] = [];
  const tasks = `/proc/${pid}/task`;
  let taskIds: string[];
  try {
    taskIds = readdirSync(tasks);
  } catch {
    return found; // the process ended while we looked
  }
  for (const task of taskIds) {
    let children = '';
    try {
      children = readFileSync(`${tasks}/${task}/children`, 'utf8');
    } catch {
      continue;
    }
    for (const child of children.split(' ').filter(Boolean).map(Number)) {
      found.push(...descendants(child), child);
    }
  }
  return found;
}

function kill(pid: number): void {
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // already gone
  }
}

async function request(
  base: string,
  method: string,
  path: string,
  body?: unknown,
): Promise<unknown> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(REQUEST_MS),
  });
  const answer = (await response.json()) as { value?: unknown };
  if (!response.ok) {
    const value = answer.value as { error?: string; message?: string } | undefined;
    throw new Error(
      `WebDriver ${method} ${path} failed (${response.status}): ${value?.error ?? ''} ${value?.message ?? ''}`,
    );
  }
  return answer.value;
}

export async function startHost(options: StartHostOptions = {}): Promise<HostSession> {
  if (!existsSync(HOST_BINARY))
    throw new Error(`No host executable at ${HOST_BINARY}: run make host first`);
  if (!process.env.DISPLAY)
    throw new Error('No DISPLAY: run the end-to-end tests inside scripts/test-session');
  const { root, env } = privateFolders();
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  let driverLog = '';
  const driver: ChildProcess = spawn(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, ...env, ...options.env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const keepLog = (chunk: Buffer) => {
    driverLog = (driverLog + chunk.toString()).slice(-20_000);
  };
  driver.stdout?.on('data', keepLog);
  driver.stderr?.on('data', keepLog);

  const cleanup = async () => {
    const pids = driver.pid === undefined ? [] : [...descendants(driver.pid), driver.pid];
    for (const pid of pids) kill(pid);
    // WebKit's helper processes may still be ending (and writing caches) a moment after the host.
    for (let i = 0; i < 50 && pids.some((pid) => existsSync(`/proc/${pid}`)); i++) await sleep(100);
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (error) {
      console.warn(`host: could not remove ${root}: ${String(error)}`);
    }
  };

  let sessionId = '';
  try {
    const deadline = Date.now() + DRIVER_START_MS;
    for (;;) {
      try {
        const status = (await request(base, 'GET', '/status')) as { ready?: boolean };
        if (status.ready) break;
      } catch {
        // not listening yet
      }
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start: ${driverLog}`);
      await sleep(100);
    }
    const created = (await request(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {
            binary: HOST_BINARY,
            args: ['--automation', ...(options.args ?? [])],
          },
        },
      },
    })) as { sessionId: string };
    sessionId = created.sessionId;
    // Scripts that wait on the host get two minutes on a loaded machine (the default is 30 s).
    await request(base, 'POST', `/session/${sessionId}/timeouts`, { script: 120_000 });
  } catch (error) {
    await cleanup();
    throw new Error(`The host did not start under WebKitWebDriver: ${String(error)}\n${driverLog}`);
  }

  const session = `/session/${sessionId}`;
  // WebKitWebDriver answers "Could not parse script result" when the page's answer to a script is
  // lost on the way (seen once on a loaded CI machine): the error then says what the host and its
  // web process last printed, and a wait (which only reads) asks again.
  const LOST_RESULT = 'Could not parse script result';
  const execute = async <T>(body: string, ...args: unknown[]): Promise<T> => {
    try {
      return (await request(base, 'POST', `${session}/execute/sync`, { script: body, args })) as T;
    } catch (error) {
      if (!String(error).includes(LOST_RESULT)) throw error;
      throw new Error(`${String(error)}\nThe host's last output:\n${driverLog.slice(-4_000)}`);
    }
  };
  const executeAsync = async <T>(body: string, ...args: unknown[]) =>
    (await request(base, 'POST', `${session}/execute/async`, { script: body, args })) as T;

  const hostPid = () => {
    const pids = driver.pid === undefined ? [] : descendants(driver.pid);
    for (const pid of pids) {
      let exe = '';
      try {
        exe = readlinkSync(`/proc/${pid}/exe`);
      } catch {
        continue;
      }
      if (exe === realpathSync(HOST_BINARY)) return pid;
    }
    throw new Error('The host process was not found below the driver');
  };

  const host: HostSession = {
    env,
    execute,
    executeAsync,
    hostPid,
    processStatus() {
      const status = readFileSync(`/proc/${hostPid()}/status`, 'utf8');
      const field = (name: string) =>
        Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(status)?.[1]);
      return { residentKiB: field('VmRSS'), threads: field('Threads') };
    },
    invoke: (cmd, args = {}) =>
      executeAsync<InvokeOutcome>(
        `const [cmd, args, done] = arguments;
         window.__ZENTROVA_HOST__.invoke(cmd, args).then(
           (value) => done({ ok: true, value: value === undefined ? null : value }),
           (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`,
        cmd,
        args,
      ),
    text: (selector) =>
      execute<string | null>(
        `const el = document.querySelector(arguments[0]); return el ? el.textContent : null;`,
        selector,
      ),
    async waitFor<T>(body: string, timeoutMs = 30_000): Promise<T> {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        let value: T | undefined;
        try {
          value = await execute<T>(body);
        } catch (error) {
          if (!String(error).includes(LOST_RESULT) || Date.now() > deadline) throw error;
        }
        if (value) return value;
        if (Date.now() > deadline)
          throw new Error(`Timed out after ${timeoutMs} ms waiting for: ${body}`);
        await sleep(100);
      }
    },
    async newWindow(url) {
      const main = (await request(base, 'GET', `${session}/window`)) as string;
      const created = (await request(base, 'POST', `${session}/window/new`, {
        type: 'window',
      })) as { handle: string };
      await request(base, 'POST', `${session}/window`, { handle: created.handle });
      await request(base, 'POST', `${session}/url`, { url });
      return { main, handle: created.handle };
    },
    async switchTo(handle) {
      await request(base, 'POST', `${session}/window`, { handle });
    },
    async screenshot(name) {
      // Fades and slides first (every finite animation of the page ended, for three seconds at
      // most: a dialog's rows exist before it is drawn), then two animation frames (or half a
      // second): a capture right after a change can be stale.
      await executeAsync(
        `const done = arguments[0]; let called = false; const finish = () => { if (!called) { called = true; done(null); } };
         const deadline = Date.now() + 3000;
         const moving = () => document.getAnimations().some((animation) =>
           animation.playState === 'running' && animation.effect?.getComputedTiming().iterations !== Infinity);
         const settle = () => {
           if (moving() && Date.now() < deadline) { setTimeout(settle, 50); return; }
           requestAnimationFrame(() => requestAnimationFrame(finish)); setTimeout(finish, 500);
         };
         settle();`,
      );
      const png = (await request(base, 'GET', `${session}/screenshot`)) as string;
      mkdirSync(SCREENSHOT_DIR, { recursive: true });
      const path = join(SCREENSHOT_DIR, `${name}.png`);
      writeFileSync(path, Buffer.from(png, 'base64'));
      return path;
    },
    async stop() {
      try {
        await request(base, 'DELETE', session);
      } catch {
        // the host may be gone already; the processes are ended below either way
      }
      await cleanup();
    },
  };
  return host;
}

/** Runs the host executable directly (a later start beside a running one); resolves its exit code. */
export function runHostProcess(
  args: string[],
  env: Record<string, string>,
  timeoutMs = 30_000,
): Promise<number> {
  return new Promise((done, fail) => {
    const child = spawn(HOST_BINARY, args, { env: { ...process.env, ...env }, stdio: 'ignore' });
    const timer = setTimeout(() => {
      if (child.pid !== undefined) kill(child.pid);
      fail(new Error(`${HOST_BINARY} ${args.join(' ')} did not end within ${timeoutMs} ms`));
    }, timeoutMs);
    child.once('error', (error) => {
      clearTimeout(timer);
      fail(error);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      done(code ?? (signal ? -1 : 0));
    });
  });
}
