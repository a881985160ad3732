/**
 * The page's start-up timeline in the host, read from its own clocks under the web driver: every
 * "zentrova:" mark on the performance timeline, in ms after the start-up script was evaluated,
 * beside the navigation's own steps. Two kinds of start: signed out (the login screen) and signed
 * in (tokens in the app store, the catalog drawn). Run on demand, not by `make bench`; prints
 * figures (each run, then the median per step), asserts nothing. The signed-in start talks to the
 * local platform on port 8800: run it under the end-to-end lock.
 *
 *   node --import tsx bench/startup/timeline.ts [runs] [signed-out|signed-in|both]
 */
import { DesktopUser, ON_LOGIN_PAGE } from '../../tests/e2e/lib/desktop-user';
import { startPlatform } from '../../tests/e2e/lib/platform';
import { median } from '../lib/median';

const RUNS = Math.max(1, Number(process.argv[2] ?? 5));
const KINDS = process.argv[3] ?? 'both';
const WAIT_MS = 90_000;
const EVALUATED = 'zentrova:script-evaluated';

interface Timeline {
  domInteractive: number;
  marks: Record<string, number>;
}

const READ_TIMELINE = `
  const navigation = performance.getEntriesByType('navigation')[0];
  return {
    domInteractive: navigation ? navigation.domInteractive : 0,
    marks: Object.fromEntries(
      performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
  };`;

/** The signed-in first screen with content: the catalog's first card. */
const CATALOG_DRAWN = `return !!document.querySelector('[data-testid="catalog-card"]');`;

/** Steps in ms after the start-up script was evaluated; the page parsed comes out negative. */
function relative(timeline: Timeline, shownAt: number): Record<string, number> {
  const zero = timeline.marks[EVALUATED] ?? 0;
  const steps: Record<string, number> = {
    'navigation start': -zero,
    'page parsed': timeline.domInteractive - zero,
  };
  for (const [name, at] of Object.entries(timeline.marks))
    steps[name.replace(/^zentrova:/, '')] = at - zero;
  steps['screen seen by the driver'] = shownAt - zero;
  return steps;
}

function printRuns(label: string, runs: Record<string, number>[]): void {
  console.log(`\n${label} (ms after the start-up script was evaluated):`);
  runs.forEach((steps, index) => {
    const line = Object.entries(steps)
      .sort(([, a], [, b]) => a - b)
      .map(([name, at]) => `${name} ${at.toFixed(0)}`)
      .join(', ');
    console.log(`  run ${index + 1}: ${line}`);
  });
  const names = [...new Set(runs.flatMap((steps) => Object.keys(steps)))];
  const medians = names
    .map((name) => [name, median(runs.map((steps) => steps[name] ?? NaN))] as const)
    .sort(([, a], [, b]) => a - b);
  console.log(`  median: ${medians.map(([name, at]) => `${name} ${at.toFixed(0)}`).join(', ')}`);
}

async function startOnce(user: DesktopUser, shown: string): Promise<Record<string, number>> {
  const host = await user.start();
  try {
    await host.waitFor(shown, WAIT_MS);
    const shownAt = await host.execute<number>('return performance.now();');
    return relative(await host.execute<Timeline>(READ_TIMELINE), shownAt);
  } finally {
    await user.stop();
  }
}

/** Removes the user's folders; a web process still writing its caches leaves some behind. */
async function disposeOf(user: DesktopUser): Promise<void> {
  try {
    await user.dispose();
  } catch (error) {
    console.log(`(folders of ${user.root} not all removed: ${String(error)})`);
  }
}

async function signedOut(): Promise<void> {
  // One user for every run: never signed in, it starts at the login screen each time.
  const user = new DesktopUser('timeline-out');
  try {
    const runs: Record<string, number>[] = [];
    for (let run = 0; run < RUNS; run++) runs.push(await startOnce(user, ON_LOGIN_PAGE));
    printRuns('Signed-out start, to the login screen', runs);
  } finally {
    await disposeOf(user);
  }
}

async function signedIn(): Promise<void> {
  const platform = await startPlatform();
  const user = new DesktopUser('timeline-in');
  try {
    await user.signIn(await user.start(), WAIT_MS);
    await user.stop();
    const runs: Record<string, number>[] = [];
    for (let run = 0; run < RUNS; run++) runs.push(await startOnce(user, CATALOG_DRAWN));
    printRuns('Signed-in start, to the catalog', runs);
  } finally {
    await disposeOf(user);
    await platform.stop();
  }
}

if (!process.env.DISPLAY) throw new Error('No DISPLAY: run inside scripts/test-session');
if (KINDS !== 'signed-in') await signedOut();
if (KINDS !== 'signed-out') await signedIn();
