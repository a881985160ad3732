/**
 * Drawing cost of the chat column in Chromium, against baselines measured in the same run.
 *
 * 1. A reply streamed to 50,000 characters (markdown with three code blocks), one chunk per 20
 *    characters, drawn once per 80 ms flush (16 chunks a flush). Printed: the main-thread time per
 *    flush around 1k, 10k and 50k characters (median of the flushes near that point), the longest
 *    task during the stream, and the redraw when the exchange ends (markdown replaces the plain
 *    text, when it was not markdown already). Three ways: the chat column as the app draws it
 *    (react-markdown in memoised blocks on every flush), the other design (plain text while
 *    streaming, markdown at the end), and the baseline: the same chunks appended to a plain
 *    element.
 * 2. Opening a chat: 24 replies of about 2,000 characters (a 50,000-character chat) and 100
 *    replies (200 messages) drawn at once: time to the last message on screen, the JavaScript
 *    heap and DOM nodes afterwards, and scrolling from the bottom to the top with every task over
 *    50 ms counted. Baseline: the same texts as plain text rows.
 *
 * Figures only; nothing here passes or fails on a time. Run with `make bench`.
 *
 *   node --import tsx bench/chat-render/chat-render.ts [runs]
 */
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { launchChromium } from '../../tests/e2e/lib/chromium';
import { printRow } from '../lib/rows';
import { buildBenchPage } from '../lib/bench-page';
import { serveBuiltPage } from '../lib/static-server';
import type { ChatMode, StreamMode, StreamResult } from './page';

const RUNS = Math.max(1, Number(process.argv[2] ?? 3));
const TOTAL = 50_000;
const CHUNK = 20;
const PER_FLUSH = 16;
const MARKS = [1_000, 10_000, 50_000];
const here = fileURLToPath(new URL('.', import.meta.url));
const outDir = fileURLToPath(new URL('../../build/bench/chat-render', import.meta.url));

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
};
const ms = (value: number) => `${value.toFixed(2)} ms`;

/** The median flush time of the five flushes ending nearest `mark` characters. */
function flushNear(result: StreamResult, mark: number): number {
  const index = result.flushes.findIndex(([chars]) => chars >= mark);
  const end = index < 0 ? result.flushes.length : index + 1;
  return median(result.flushes.slice(Math.max(0, end - 5), end).map(([, time]) => time));
}

async function streaming(page: Page): Promise<void> {
  const modes: Array<[StreamMode, string]> = [
    ['chat', 'chat column (markdown blocks)'],
    ['plain-then-markdown', 'plain text, markdown at the end'],
    ['baseline', 'baseline plain element'],
  ];
  const results = new Map<StreamMode, StreamResult[]>(modes.map(([mode]) => [mode, []]));
  for (let run = 0; run < RUNS; run++) {
    for (const [mode] of modes) {
      await page.evaluate(() => window.chatRender.clear());
      results
        .get(mode)!
        .push(
          await page.evaluate(
            ([m, total, chunk, perFlush]) => window.chatRender.stream(m, total, chunk, perFlush),
            [mode, TOTAL, CHUNK, PER_FLUSH] as const,
          ),
        );
    }
  }
  console.log(
    `reply streamed to ${TOTAL} characters, a chunk per ${CHUNK} characters, ${PER_FLUSH} chunks per 80 ms flush (median of ${RUNS} runs)`,
  );
  console.log(
    `  main-thread time per flush at ${MARKS.map((mark) => `${mark / 1000}k`).join(' / ')} characters, longest task, end of exchange:`,
  );
  for (const [mode, label] of modes) {
    const runs = results.get(mode)!;
    const at = MARKS.map((mark) => ms(median(runs.map((run) => flushNear(run, mark)))));
    const longest = median(runs.map((run) => Math.max(0, ...run.longTasks)));
    const over50 = median(runs.map((run) => run.longTasks.length));
    const finish = median(runs.map((run) => run.finishMs));
    console.log(
      `  ${label.padEnd(38)}: ${at.join(' / ')}; longest task ${longest > 0 ? ms(longest) : 'none over 50 ms'} (${over50} over 50 ms)` +
        (mode === 'baseline' ? '' : `; end of exchange ${ms(finish)}`),
    );
  }
  console.log(
    '  targets: at most 4 ms per flush at 50k and flat; no task over 50 ms; switch to markdown <= 100 ms',
  );
  const at50k = (mode: StreamMode) =>
    median(results.get(mode)!.map((run) => flushNear(run, TOTAL)));
  printRow({
    figure: `chat, streaming reply, time per flush at ${TOTAL / 1000}k chars (plain element)`,
    ours: at50k('chat'),
    baseline: at50k('baseline'),
    unit: 'ms',
    compare: 'ratio',
    target: '<= 4 ms',
    met: at50k('chat') <= 4,
  });
}

async function heap(page: Page): Promise<{ heapMiB: number; nodes: number }> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  await cdp.detach();
  const metric = (name: string) => metrics.find((entry) => entry.name === name)?.value ?? 0;
  return { heapMiB: metric('JSHeapUsedSize') / 1024 / 1024, nodes: metric('Nodes') };
}

async function openingChats(page: Page): Promise<void> {
  for (const [replies, replyChars] of [
    [24, 2_000],
    [100, 1_500],
  ] as const) {
    console.log(
      `chat of ${replies} questions and ${replies} markdown replies of ${replyChars} characters (${((replies * replyChars) / 1000).toFixed(0)}k characters), median of ${RUNS}:`,
    );
    const opened = new Map<ChatMode, number>();
    for (const mode of ['chat', 'baseline'] as ChatMode[]) {
      const times: number[] = [];
      let memory = { heapMiB: 0, nodes: 0 };
      let scroll = { frames: 0, longTasks: [] as number[], height: 0 };
      for (let run = 0; run < RUNS; run++) {
        await page.evaluate(() => window.chatRender.clear());
        times.push(
          await page.evaluate(([m, n, chars]) => window.chatRender.openChat(m, n, chars), [
            mode,
            replies,
            replyChars,
          ] as const),
        );
        memory = await heap(page);
        scroll = await page.evaluate(() => window.chatRender.scroll());
      }
      const label = mode === 'chat' ? 'chat column' : 'baseline plain rows';
      opened.set(mode, median(times));
      console.log(
        `  ${label.padEnd(20)}: last message on screen ${ms(median(times))}; heap ${memory.heapMiB.toFixed(1)} MiB, ${memory.nodes} DOM nodes; ` +
          `scrolled ${scroll.height} px in ${scroll.frames} frames, ${scroll.longTasks.length} tasks over 50 ms` +
          (scroll.longTasks.length > 0 ? ` (longest ${ms(Math.max(...scroll.longTasks))})` : ''),
      );
    }
    printRow({
      figure: `chat, opening ${replies * 2} messages (${((replies * replyChars) / 1000).toFixed(0)}k chars) to the last on screen (plain rows)`,
      ours: opened.get('chat') ?? 0,
      baseline: opened.get('baseline') ?? null,
      unit: 'ms',
      compare: 'ratio',
      target: '—',
      met: null,
    });
  }
}

async function main(): Promise<void> {
  await buildBenchPage(here, outDir, 'chat render benchmark');
  const server = await serveBuiltPage(outDir);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await page.goto(`${server.origin}/page.html`);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60_000 });
    await streaming(page);
    await openingChats(page);
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
