/**
 * Two or more builds of the host against each other and the bare WebKitGTK window, interleaved
 * run by run so that the load of this shared machine hits each alike: exec to "app_ready" and PSS
 * 3 s after (as bench/startup/startup.ts measures them), and the PSS of the program's own process. For judging one change: copy the
 * executable before and after it, then name both. Run on demand; prints figures, asserts nothing.
 *
 *   node --import tsx bench/startup/compare.ts <runs> <host executable> <host executable>...
 *   (needs a display: scripts/test-session)
 */
import { existsSync } from 'node:fs';
import {
  FLOOR,
  FLOOR_READY,
  HOST_READY,
  buildFloor,
  measure,
  warmUpSession,
  type Sample,
} from './launch';
import { median } from '../lib/median';

const [runsArgument, ...hosts] = process.argv.slice(2);
const RUNS = Math.max(1, Number(runsArgument ?? 5));

async function main(): Promise<void> {
  if (hosts.length === 0) throw new Error('Name at least one host executable after the run count');
  for (const host of hosts) if (!existsSync(host)) throw new Error(`No host executable at ${host}`);
  if (!process.env.DISPLAY) throw new Error('No DISPLAY: run inside scripts/test-session');
  buildFloor();
  const samples = new Map<string, Sample[]>();
  for (const binary of [FLOOR, ...hosts]) samples.set(binary, []);
  await warmUpSession();
  for (let run = 0; run < RUNS; run++) {
    // Each run in another order, so that no build always follows the same one.
    const order = [FLOOR, ...hosts];
    for (let turn = 0; turn < run % order.length; turn++) order.push(order.shift()!);
    const line: string[] = [];
    for (const binary of order) {
      const sample = await measure(binary, binary === FLOOR ? FLOOR_READY : HOST_READY);
      samples.get(binary)!.push(sample);
      line.push(
        `${binary === FLOOR ? 'floor' : binary} ${sample.readyMs.toFixed(0)} ms ${(sample.pssKb / 1024).toFixed(1)} MB` +
          ` (program ${(sample.programPssKb / 1024).toFixed(1)} MB)`,
      );
    }
    console.log(`run ${run + 1}/${RUNS}: ${line.join('; ')}`);
  }
  const floor = samples.get(FLOOR)!;
  const floorMs = median(floor.map((sample) => sample.readyMs));
  const floorMb = median(floor.map((sample) => sample.pssKb)) / 1024;
  const floorProgramMb = median(floor.map((sample) => sample.programPssKb)) / 1024;
  console.log(
    `\nmedians of ${RUNS}: floor ${floorMs.toFixed(0)} ms, ${floorMb.toFixed(1)} MB (program ${floorProgramMb.toFixed(1)} MB)`,
  );
  for (const host of hosts) {
    const ms = median(samples.get(host)!.map((sample) => sample.readyMs));
    const mb = median(samples.get(host)!.map((sample) => sample.pssKb)) / 1024;
    const programMb = median(samples.get(host)!.map((sample) => sample.programPssKb)) / 1024;
    // The per-run ratio and difference, against the floor of the same run, then their median.
    const ratios = samples.get(host)!.map((sample, run) => sample.readyMs / floor[run]!.readyMs);
    const over = samples.get(host)!.map((sample, run) => (sample.pssKb - floor[run]!.pssKb) / 1024);
    const programOver = samples
      .get(host)!
      .map((sample, run) => (sample.programPssKb - floor[run]!.programPssKb) / 1024);
    console.log(
      `${host}: ${ms.toFixed(0)} ms (ratio ${(ms / floorMs).toFixed(2)}, per-run median ${median(ratios).toFixed(2)}), ` +
        `${mb.toFixed(1)} MB (${(mb - floorMb).toFixed(1)} MB over the floor, per-run median ${median(over).toFixed(1)} MB), ` +
        `program ${programMb.toFixed(1)} MB (per-run median ${median(programOver).toFixed(1)} MB over the floor's)`,
    );
  }
}

await main();
