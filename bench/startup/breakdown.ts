/**
 * Where the host's start-up time and memory go, against the bare WebKitGTK window (the floor of
 * bench/startup/startup.ts). Run on demand, not by `make bench`; prints figures, asserts nothing.
 *
 *   - Memory once the page shows, per process (the program, its web and network processes), for
 *     the floor, the host with an empty embedded page (`--automation --main-page=404.html`, the
 *     splash handed over at once) and the host with the UI. The process list also shows whether a
 *     second web process (the splash's) lives on after the hand-over.
 *   - The timeline of a start in the host under the web driver, read from the page's own clocks:
 *     exec, navigation start, the start-up script fetched, evaluated (the UI's first mark), the
 *     appearance applied and "app_ready" requested; the same for the empty page up to its load
 *     event; and which font faces the page has loaded by then.
 *
 *   node --import tsx bench/startup/breakdown.ts [runs]     (needs a display: scripts/test-session)
 */
import { startHost, HOST_BINARY } from '../../tests/e2e/lib/host';
import {
  descendants,
  hostPidOf,
  processName,
  processPssKb,
  processStartEpochMs,
} from '../lib/processes';
import { FLOOR, FLOOR_READY, HOST_READY, buildFloor, measure } from './launch';
import { median } from '../lib/median';

const RUNS = Math.max(1, Number(process.argv[2] ?? 3));
const EMPTY_PAGE = ['--automation', '--main-page=404.html', '--splash-fallback-ms=0'];
const EMPTY_PAGE_READY = 'hand-over: fallback timer fired';

type ProcessPss = Record<string, number>;

/** PSS in MB by process name, summed over processes of the same name, with their count. */
function pssByProcess(pid: number): ProcessPss {
  const rows: ProcessPss = {};
  for (const each of [pid, ...descendants(pid)]) {
    const name = processName(each);
    if (!name) continue;
    const key = each === pid ? 'program' : name;
    rows[key] = (rows[key] ?? 0) + processPssKb(each) / 1024;
    rows[`${key} count`] = (rows[`${key} count`] ?? 0) + 1;
  }
  return rows;
}

function printMemory(label: string, samples: ProcessPss[]): void {
  const keys = [...new Set(samples.flatMap((sample) => Object.keys(sample)))].sort();
  const parts = keys.map((key) => {
    const value = median(samples.map((sample) => sample[key] ?? 0));
    return key.endsWith(' count') ? `${key} ${value}` : `${key} ${value.toFixed(1)} MB`;
  });
  const total = median(
    samples.map((sample) =>
      Object.entries(sample)
        .filter(([key]) => !key.endsWith(' count'))
        .reduce((sum, [, value]) => sum + value, 0),
    ),
  );
  console.log(`${label}: total ${total.toFixed(1)} MB; ${parts.join(', ')}`);
}

interface PageTimeline {
  timeOrigin: number;
  domInteractive: number;
  loadEventEnd: number;
  marks: Record<string, number>;
  /** The font faces the page has loaded (the app's own scheme leaves no resource entries). */
  fonts: string[];
}

const READ_TIMELINE = `
  const navigation = performance.getEntriesByType('navigation')[0];
  return {
    timeOrigin: performance.timeOrigin,
    domInteractive: navigation ? navigation.domInteractive : 0,
    loadEventEnd: navigation ? navigation.loadEventEnd : 0,
    marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
    fonts: [...document.fonts]
      .filter((face) => face.status === 'loaded')
      .map((face) => face.family + ' ' + face.weight + ' ' + face.unicodeRange.slice(0, 24)),
  };`;

/** Starts the host under the driver, waits for `settled` in the page, reads its timeline. */
async function timelineOf(args: string[], settled: string) {
  const session = await startHost({ args });
  try {
    await session.waitFor(settled, 90_000);
    // The prefetch of later screens starts once the first screen is up: the figures are of the start.
    const timeline = await session.execute<PageTimeline>(READ_TIMELINE);
    const startedAt = processStartEpochMs(hostPidOf(HOST_BINARY, session.env.XDG_RUNTIME_DIR!));
    return { timeline, originAfterExec: timeline.timeOrigin - startedAt };
  } finally {
    await session.stop();
  }
}

async function main(): Promise<void> {
  if (!process.env.DISPLAY) throw new Error('No DISPLAY: run inside scripts/test-session');
  buildFloor();
  const floor: ProcessPss[] = [];
  const empty: ProcessPss[] = [];
  const full: ProcessPss[] = [];
  const floorMs: number[] = [];
  const fullMs: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const a = await measure(FLOOR, FLOOR_READY, [], pssByProcess);
    const b = await measure(HOST_BINARY, EMPTY_PAGE_READY, EMPTY_PAGE, pssByProcess);
    const c = await measure(HOST_BINARY, HOST_READY, [], pssByProcess);
    floor.push(a.inspected!);
    empty.push(b.inspected!);
    full.push(c.inspected!);
    floorMs.push(a.readyMs);
    fullMs.push(c.readyMs);
    console.log(
      `run ${run + 1}/${RUNS}: floor ${a.readyMs.toFixed(0)} ms, host ${c.readyMs.toFixed(0)} ms`,
    );
  }
  console.log(`\nMemory 3 s after the page showed (median of ${RUNS}, PSS):`);
  printMemory('floor (bare web view)', floor);
  printMemory('host, empty page', empty);
  printMemory('host, UI', full);
  console.log(
    `exec to ready (median): floor ${median(floorMs).toFixed(0)} ms, host with the UI ${median(fullMs).toFixed(0)} ms`,
  );

  const emptyTimes: number[] = [];
  const uiLines: string[] = [];
  let fonts = '';
  for (let run = 0; run < RUNS; run++) {
    const blank = await timelineOf(
      ['--main-page=404.html', '--splash-fallback-ms=0'],
      `return document.readyState === 'complete';`,
    );
    emptyTimes.push(blank.originAfterExec + blank.timeline.loadEventEnd);
    const ui = await timelineOf(
      [],
      `return performance.getEntriesByName('zentrova:startup:app-ready').length > 0;`,
    );
    const { marks, domInteractive } = ui.timeline;
    const at = (value: number | undefined) =>
      value === undefined ? '?' : (ui.originAfterExec + value).toFixed(0);
    uiLines.push(
      `navigation start ${ui.originAfterExec.toFixed(0)}, page parsed ${at(domInteractive)}, ` +
        `start-up script evaluated ${at(marks['zentrova:script-evaluated'])}, ` +
        `appearance applied ${at(marks['zentrova:startup:appearance-applied'])}, ` +
        `app_ready requested ${at(marks['zentrova:startup:app-ready'])} (ms after exec)`,
    );
    fonts = ui.timeline.fonts.join('; ');
  }
  console.log(`\nUnder the web driver (developer extras on), from the page's clocks:`);
  console.log(
    `host, empty page: load event ${median(emptyTimes).toFixed(0)} ms after exec (median)`,
  );
  for (const line of uiLines) console.log(`host, UI: ${line}`);
  console.log(`font faces loaded at app_ready: ${fonts || 'none'}`);
}

await main();
