/**
 * Start-up benchmark of the desktop host against a floor measured in the same run: a bare
 * WebKitGTK window with an empty page (bench/startup/floor.c, built here). For each it measures
 * over several runs the time from exec until the UI reports ready (the host's "app_ready", the
 * floor's page script), and the proportional memory (PSS) summed over the process and its WebKit
 * children once the page shows. Prints medians, ratios and the stripped executable's size;
 * asserts nothing. Needs a display: `make bench` runs it inside scripts/test-session.
 *
 *   node --import tsx bench/startup/startup.ts [runs]     (host: ZENTROVA_HOST_BINARY or build/host/zentrova)
 */
import { execFileSync, spawn } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { printRow } from '../lib/rows';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const HOST = process.env.ZENTROVA_HOST_BINARY ?? join(ROOT, 'build/host/zentrova');
const FLOOR_SOURCE = join(ROOT, 'bench/startup/floor.c');
const FLOOR = join(ROOT, 'build/bench/startup-floor');
const RUNS = Math.max(5, Number(process.argv[2] ?? 5));
const READY_LIMIT_MS = 30_000;
const SETTLE_MS = 3_000;

interface Sample {
  readyMs: number;
  pssKb: number;
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function buildFloor(): void {
  if (existsSync(FLOOR) && statSync(FLOOR).mtimeMs > statSync(FLOOR_SOURCE).mtimeMs) return;
  mkdirSync(dirname(FLOOR), { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], {
    encoding: 'utf8',
  });
  execFileSync('cc', ['-O2', '-o', FLOOR, FLOOR_SOURCE, ...flags.trim().split(/\s+/)], {
    stdio: 'inherit',
  });
}

function descendants(pid: number): number[] {
  const found: number[] = [];
  const tasks = `/proc/${pid}/task`;
  if (!existsSync(tasks)) return found;
  for (const task of readdirSync(tasks)) {
    let children = '';
    try {
      children = readFileSync(`${tasks}/${task}/children`, 'utf8');
    } catch {
      continue;
    }
    for (const child of children.split(' ').filter(Boolean).map(Number))
      found.push(child, ...descendants(child));
  }
  return found;
}

function pssKb(pid: number): number {
  let total = 0;
  for (const each of [pid, ...descendants(pid)]) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${each}/smaps_rollup`, 'utf8'));
      total += match ? Number(match[1]) : 0;
    } catch {
      // ended meanwhile
    }
  }
  return total;
}

/** Starts `binary`, waits for `marker` on stderr, settles, measures, and ends the process group. */
async function measure(binary: string, marker: string): Promise<Sample> {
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
  const child = spawn(binary, [], { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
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
    return { readyMs, pssKb: pssKb(child.pid!) };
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

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
};

async function main(): Promise<void> {
  if (!existsSync(HOST)) throw new Error(`No host executable at ${HOST}: run make host first`);
  if (!process.env.DISPLAY)
    throw new Error('No DISPLAY: run through make bench (scripts/test-session)');
  buildFloor();
  const host: Sample[] = [];
  const floor: Sample[] = [];
  // Interleaved, so that load changes on this shared machine hit both alike.
  for (let run = 0; run < RUNS; run++) {
    host.push(await measure(HOST, 'the UI reported ready'));
    floor.push(await measure(FLOOR, 'READY'));
    process.stdout.write(
      `run ${run + 1}/${RUNS}: host ${host.at(-1)!.readyMs.toFixed(0)} ms, floor ${floor.at(-1)!.readyMs.toFixed(0)} ms\n`,
    );
  }
  const stripped = join(mkdtempSync(join(tmpdir(), 'zentrova-strip-')), 'zentrova');
  execFileSync('strip', ['-o', stripped, HOST]);
  const size = statSync(stripped).size;
  rmSync(dirname(stripped), { recursive: true, force: true });

  const hostReady = median(host.map((s) => s.readyMs));
  const floorReady = median(floor.map((s) => s.readyMs));
  const hostPss = median(host.map((s) => s.pssKb)) / 1024;
  const floorPss = median(floor.map((s) => s.pssKb)) / 1024;
  console.log(
    `\nstart-up to ready (median of ${RUNS}): host ${hostReady.toFixed(0)} ms, floor ${floorReady.toFixed(0)} ms, ratio ${(hostReady / floorReady).toFixed(2)} (target <= 1.15)`,
  );
  console.log(
    `PSS with the page shown (median): host ${hostPss.toFixed(1)} MB, floor ${floorPss.toFixed(1)} MB, difference ${(hostPss - floorPss).toFixed(1)} MB (target <= 40 MB)`,
  );
  printRow({
    figure: 'start-up to ready (host / bare web view)',
    ours: hostReady,
    baseline: floorReady,
    unit: 'ms',
    compare: 'ratio',
    target: 'ratio <= 1.15',
    met: hostReady / floorReady <= 1.15,
  });
  printRow({
    figure: 'PSS with the page shown (host / bare web view)',
    ours: hostPss,
    baseline: floorPss,
    unit: 'MB',
    compare: 'difference',
    target: '<= floor + 40 MB',
    met: hostPss - floorPss <= 40,
  });
  console.log(
    `stripped executable with the UI embedded: ${(size / 1024 / 1024).toFixed(2)} MB (${size} bytes; target <= 8 MB)`,
  );
}

await main();
