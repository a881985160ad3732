/**
 * What the web process holds once the page shows, by kind of mapping: PSS of the web engine's web
 * process 3 s after ready, grouped from /proc/<pid>/smaps (anonymous memory by its size class,
 * GPU/GL buffers, fonts, shared libraries, the engine's own heaps), for the bare WebKitGTK window
 * and the host with the UI, interleaved. Run on demand; prints figures, asserts nothing.
 *
 *   node --import tsx bench/startup/web-process-maps.ts [runs]   (needs a display: scripts/test-session)
 */
import { HOST_BINARY } from '../../tests/e2e/lib/host';
import { addMappings, mappingsMb } from '../lib/mappings';
import { descendants, processName } from '../lib/processes';
import { FLOOR, FLOOR_READY, HOST_READY, buildFloor, measure } from './launch';
import { median } from '../lib/median';

const RUNS = Math.max(1, Number(process.argv[2] ?? 3));

function webProcessMaps(pid: number): Record<string, number> {
  return addMappings(
    descendants(pid)
      .filter((each) => processName(each).startsWith('WebKitWebProces'))
      .map(mappingsMb),
  );
}

function print(label: string, samples: Record<string, number>[]): Record<string, number> {
  const kinds = [...new Set(samples.flatMap((sample) => Object.keys(sample)))];
  const medians = Object.fromEntries(
    kinds.map((kind) => [kind, median(samples.map((sample) => sample[kind] ?? 0))]),
  );
  const total = Object.values(medians).reduce((sum, value) => sum + value, 0);
  console.log(`${label}: web process ${total.toFixed(1)} MB`);
  for (const [kind, mb] of Object.entries(medians).sort(([, a], [, b]) => b - a))
    console.log(`  ${kind}: ${mb.toFixed(1)} MB`);
  return medians;
}

async function main(): Promise<void> {
  if (!process.env.DISPLAY) throw new Error('No DISPLAY: run inside scripts/test-session');
  buildFloor();
  const floor: Record<string, number>[] = [];
  const host: Record<string, number>[] = [];
  for (let run = 0; run < RUNS; run++) {
    floor.push((await measure(FLOOR, FLOOR_READY, [], webProcessMaps)).inspected!);
    host.push((await measure(HOST_BINARY, HOST_READY, [], webProcessMaps)).inspected!);
  }
  console.log(`PSS of the web process by kind of mapping, median of ${RUNS}, 3 s after ready:`);
  const a = print('bare web view', floor);
  const b = print('host with the UI', host);
  console.log('host minus bare web view:');
  for (const kind of [...new Set([...Object.keys(a), ...Object.keys(b)])].sort(
    (x, y) => (b[y] ?? 0) - (a[y] ?? 0) - ((b[x] ?? 0) - (a[x] ?? 0)),
  ))
    console.log(`  ${kind}: ${((b[kind] ?? 0) - (a[kind] ?? 0)).toFixed(1)} MB`);
}

await main();
