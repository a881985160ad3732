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
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  FLOOR,
  FLOOR_READY,
  HOST_READY,
  buildFloor,
  measure,
  warmUpSession,
  type Sample,
} from './launch';
import { printRow } from '../lib/rows';
import { median } from '../lib/median';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const HOST = process.env.ZENTROVA_HOST_BINARY ?? join(ROOT, 'build/host/zentrova');
const RUNS = Math.max(5, Number(process.argv[2] ?? 5));

async function main(): Promise<void> {
  if (!existsSync(HOST)) throw new Error(`No host executable at ${HOST}: run make host first`);
  if (!process.env.DISPLAY)
    throw new Error('No DISPLAY: run through make bench (scripts/test-session)');
  buildFloor();
  const host: Sample[] = [];
  const floor: Sample[] = [];
  const unComposited: Sample[] = [];
  await warmUpSession();
  // Interleaved, so that load changes on this shared machine hit both alike.
  for (let run = 0; run < RUNS; run++) {
    host.push(await measure(HOST, HOST_READY));
    floor.push(await measure(FLOOR, FLOOR_READY));
    unComposited.push(await measure(FLOOR, FLOOR_READY, ['--no-compositing']));
    process.stdout.write(
      `run ${run + 1}/${RUNS}: host ${host.at(-1)!.readyMs.toFixed(0)} ms, floor ${floor.at(-1)!.readyMs.toFixed(0)} ms, floor without compositing ${unComposited.at(-1)!.readyMs.toFixed(0)} ms\n`,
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
  // The host paints without compositing where the machine has no GPU render node (then OpenGL
  // would run in software); the same bare web view painting that way shows what that choice
  // alone gives.
  const plainReady = median(unComposited.map((s) => s.readyMs));
  const plainPss = median(unComposited.map((s) => s.pssKb)) / 1024;
  console.log(
    `bare web view without compositing (median): ${plainReady.toFixed(0)} ms, ${plainPss.toFixed(1)} MB; host ${(hostPss - plainPss).toFixed(1)} MB over it`,
  );
  printRow({
    figure: 'start-up to ready (host / bare web view without compositing)',
    ours: hostReady,
    baseline: plainReady,
    unit: 'ms',
    compare: 'ratio',
    target: '—',
    met: null,
  });
  printRow({
    figure: 'PSS with the page shown (host / bare web view without compositing)',
    ours: hostPss,
    baseline: plainPss,
    unit: 'MB',
    compare: 'difference',
    target: '—',
    met: null,
  });
  console.log(
    `stripped executable with the UI embedded: ${(size / 1024 / 1024).toFixed(2)} MB (${size} bytes; target <= 8 MB)`,
  );
}

await main();
