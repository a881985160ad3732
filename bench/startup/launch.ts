/**
 * Starting the programs of the start-up benchmarks: the bare WebKitGTK window (bench/startup/floor.c,
 * built here) and the host, each with private XDG folders, measured from exec until it prints its
 * ready marker, then after a settling pause.
 */
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { processPssKb, pssKb } from '../lib/processes';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const FLOOR_SOURCE = join(ROOT, 'bench/startup/floor.c');
export const FLOOR = join(ROOT, 'build/bench/startup-floor');
/** What the host prints (with G_MESSAGES_DEBUG=zentrova) once the UI has said it is on screen. */
export const HOST_READY = 'the UI reported ready';
/** What the floor prints once its page's script has run. */
export const FLOOR_READY = 'READY';
const READY_LIMIT_MS = 30_000;
const SETTLE_MS = 3_000;

export interface Sample {
  readyMs: number;
  /** The program and every process it started (web, network). */
  pssKb: number;
  /** The program's own process alone. */
  programPssKb: number;
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

export function buildFloor(): void {
  if (existsSync(FLOOR) && statSync(FLOOR).mtimeMs > statSync(FLOOR_SOURCE).mtimeMs) return;
  mkdirSync(dirname(FLOOR), { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], {
    encoding: 'utf8',
  });
  execFileSync('cc', ['-O2', '-o', FLOOR, FLOOR_SOURCE, ...flags.trim().split(/\s+/)], {
    stdio: 'inherit',
  });
}

/**
 * Starts `binary` with `args`, waits for `marker` on its output, settles, measures (PSS summed over
 * the process and its children, and whatever `inspect` reads), and ends the process group.
 */
export async function measure<T = undefined>(
  binary: string,
  marker: string,
  args: string[] = [],
  inspect?: (pid: number) => T,
): Promise<Sample & { inspected: T | undefined }> {
  const home = mkdtempSync(join(tmpdir(), 'zentrova-bench-'));
  const env: Record<string, string> = {
    ...(process.env as Record<string, string>),
    G_MESSAGES_DEBUG: 'zentrova',
  };
  for (const name of ['XDG_RUNTIME_DIR', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) {
    env[name] = join(home, name);
    mkdirSync(env[name]!, { recursive: true, mode: 0o700 });
  }
  const start = performance.now();
  const child = spawn(binary, args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const readyMs = await new Promise<number>((done, fail) => {
      let buffered = '';
      const timer = setTimeout(
        () => fail(new Error(`${binary} reported no ready within ${READY_LIMIT_MS} ms`)),
        READY_LIMIT_MS,
      );
      // GLib prints debug lines on stdout, the floor its marker on stderr.
      const onData = (chunk: Buffer) => {
        buffered += chunk.toString();
        if (buffered.includes(marker)) {
          clearTimeout(timer);
          done(performance.now() - start);
        }
        buffered = buffered.slice(-4096);
      };
      child.stdout?.on('data', onData);
      child.stderr?.on('data', onData);
      child.once('exit', (code) => {
        clearTimeout(timer);
        fail(new Error(`${binary} ended (${code}) before it was ready`));
      });
    });
    await sleep(SETTLE_MS);
    return {
      readyMs,
      pssKb: pssKb(child.pid!),
      programPssKb: processPssKb(child.pid!),
      inspected: inspect?.(child.pid!),
    };
  } finally {
    try {
      process.kill(-child.pid!, 'SIGKILL');
    } catch {
      // already gone
    }
    await sleep(300);
    rmSync(home, { recursive: true, force: true });
  }
}

/**
 * One start of the bare web view, not counted: the first program in a fresh session bus activates
 * the accessibility bus (a second or so), a cost of the session that no measured start should carry.
 */
export async function warmUpSession(): Promise<void> {
  await measure(FLOOR, FLOOR_READY);
}
