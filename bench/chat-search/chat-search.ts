/**
 * Chat search and the long chat list with 10,000 generated chats.
 *
 * 1. Per keystroke (typing "report quarterly" one letter at a time): narrowing the rows built
 *    from the last answer to the typed text and grouping them by day, against a baseline of the
 *    same sessions filtered by a plain loop without grouping or rendering.
 * 2. In Chromium: the time to draw the first screen of the grouped results, and the sidebar with
 *    10,000 chat rows scrolled from top to bottom, with every task over 50 ms counted.
 *
 * Figures only; nothing here passes or fails on a time. Run with `make bench`.
 */
import { fileURLToPath } from 'node:url';
import { englishDateLocale } from '../../ui/i18n';
import {
  buildResultRows,
  filterResultRows,
  groupResultRows,
} from '../../ui/shell/search/search-results';
import { launchChromium } from '../../tests/e2e/lib/chromium';
import { generateSessions } from './generate';
import { printRow } from '../lib/rows';
import { buildBenchPage } from '../lib/bench-page';
import { serveBuiltPage } from '../lib/static-server';

const COUNT = Number(process.argv[2] ?? 10_000);
const TYPED = 'report quarterly';
const ROUNDS = 20;
const here = fileURLToPath(new URL('.', import.meta.url));
const outDir = fileURLToPath(new URL('../../build/bench/chat-search', import.meta.url));

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
};
const p95 = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))] ?? 0;
};
const ms = (value: number) => `${value.toFixed(2)} ms`;

function keystrokes(): void {
  const now = new Date();
  const sessions = generateSessions(COUNT, now);
  const rows = buildResultRows([], sessions);
  const labels = {
    today: 'Today',
    yesterday: 'Yesterday',
    unknownDate: 'No date',
    locale: englishDateLocale,
  };
  const ours: number[] = [];
  const baseline: number[] = [];
  let kept = 0;
  for (let round = 0; round < ROUNDS; round++) {
    for (let length = 1; length <= TYPED.length; length++) {
      const text = TYPED.slice(0, length);
      let started = performance.now();
      const sections = groupResultRows(filterResultRows(rows, text), now, labels);
      ours.push(performance.now() - started);
      kept = sections.reduce((sum, section) => sum + section.rows.length, 0);

      started = performance.now();
      const needle = text.toLowerCase();
      const found: unknown[] = [];
      for (let index = 0; index < sessions.length; index++) {
        const session = sessions[index]!;
        if (session.name.toLowerCase().includes(needle)) found.push(session);
      }
      baseline.push(performance.now() - started);
    }
  }
  console.log(
    `chat search, ${COUNT} chats, ${ours.length} keystrokes ("${TYPED}" typed ${ROUNDS} times)`,
  );
  console.log(
    `  filter + group by day : median ${ms(median(ours))}, p95 ${ms(p95(ours))} per keystroke (target <= 16 ms)`,
  );
  console.log(
    `  baseline plain loop   : median ${ms(median(baseline))}, p95 ${ms(p95(baseline))} per keystroke`,
  );
  console.log(
    `  ratio ours / baseline : ${(median(ours) / Math.max(median(baseline), 1e-6)).toFixed(2)} (median)`,
  );
  console.log(`  rows left for the full text: ${kept}`);
  printRow({
    figure: `chat search, ${COUNT} chats, per keystroke (median)`,
    ours: median(ours),
    baseline: median(baseline),
    unit: 'ms',
    compare: 'ratio',
    target: '<= 16 ms',
    met: median(ours) <= 16,
  });
}

async function inBrowser(): Promise<void> {
  await buildBenchPage(here, outDir, 'chat search benchmark');
  const server = await serveBuiltPage(outDir);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await page.goto(`${server.origin}/page.html`);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60_000 });

    const resultTimes: Record<number, number[]> = { 300: [], [COUNT]: [] };
    for (let round = 0; round < 3; round++) {
      for (const count of [300, COUNT]) {
        resultTimes[count]!.push(await page.evaluate((n) => window.bench.renderResults(n), count));
      }
    }
    console.log('search results, first screen drawn (grouping included), median of 3:');
    console.log(`  ${COUNT} chats: ${ms(median(resultTimes[COUNT]!))}`);
    console.log(
      `  300 chats (the most the dialog lists: 100 platform + 200 device chats): ${ms(median(resultTimes[300]!))}`,
    );

    const drawn = await page.evaluate((n) => window.bench.renderSidebar(n), COUNT);
    const scroll = await page.evaluate(async () => {
      const longTasks: number[] = [];
      const observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) longTasks.push(entry.duration);
      });
      observer.observe({ type: 'longtask', buffered: false });
      const scroller = [...document.querySelectorAll<HTMLElement>('aside *')].find(
        (element) => element.scrollHeight > element.clientHeight + 100,
      );
      if (!scroller) return { frames: 0, longTasks, height: 0 };
      let frames = 0;
      const started = performance.now();
      while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1) {
        scroller.scrollTop += 600;
        frames++;
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      // Long tasks are reported a moment after they end.
      await new Promise((resolve) => setTimeout(resolve, 200));
      observer.disconnect();
      return {
        frames,
        longTasks,
        height: scroller.scrollHeight,
        seconds: (performance.now() - started) / 1000,
      };
    });
    console.log(`sidebar with ${COUNT} chat rows:`);
    console.log(`  first draw: ${ms(drawn)}`);
    console.log(
      `  scrolled ${scroll.height} px in ${scroll.frames} frames (${(scroll.seconds ?? 0).toFixed(1)} s): ` +
        `${scroll.longTasks.length} tasks over 50 ms` +
        (scroll.longTasks.length > 0 ? `, longest ${ms(Math.max(...scroll.longTasks))}` : ''),
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

keystrokes();
await inBrowser();
