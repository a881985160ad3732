/**
 * What drawing the long reply allocates in the page, by function: the chat column draws the
 * markdown demo agent's 50,000-character reply at once (as when it is opened from history) and
 * streamed in 10 pieces (as the agent sends it), in headless Chromium under its sampling heap
 * profiler with collected objects counted too, so garbage shows as well as what stays. Prints the
 * total, the functions that allocated most themselves and with their callees (names as in the
 * minified build), and the heap after a collection. Run on demand; asserts nothing.
 *
 *   node --import tsx bench/long-chat/allocations.ts
 */
import { fileURLToPath } from 'node:url';
import type { CDPSession } from 'playwright-core';
import { launchChromium } from '../../tests/e2e/lib/chromium';
import { buildBenchPage } from '../lib/bench-page';
import { serveBuiltPage } from '../lib/static-server';

const LENGTH = 50_000;
const TOP = 15;
const here = fileURLToPath(new URL('.', import.meta.url));
const outDir = fileURLToPath(new URL('../../build/bench/long-chat', import.meta.url));

interface ProfileNode {
  callFrame: { functionName: string };
  selfSize: number;
  children: ProfileNode[];
}

const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

async function heapAfterCollection(cdp: CDPSession): Promise<string> {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name: string) => metrics.find((entry) => entry.name === name)?.value ?? 0;
  return `heap after a collection ${mb(metric('JSHeapUsedSize'))}, ${metric('Nodes')} DOM nodes`;
}

function report(head: ProfileNode): void {
  const self = new Map<string, number>();
  const inclusive = new Map<string, number>();
  let total = 0;
  const walk = (node: ProfileNode, stack: Set<string>) => {
    const name = node.callFrame.functionName || '(anonymous)';
    total += node.selfSize;
    self.set(name, (self.get(name) ?? 0) + node.selfSize);
    const below = new Set(stack).add(name);
    for (const each of below) inclusive.set(each, (inclusive.get(each) ?? 0) + node.selfSize);
    for (const child of node.children) walk(child, below);
  };
  walk(head, new Set());
  console.log(`  allocated ${mb(total)}`);
  const top = (map: Map<string, number>) =>
    [...map]
      .sort(([, a], [, b]) => b - a)
      .slice(0, TOP)
      .map(([name, bytes]) => `${name} ${mb(bytes)}`)
      .join(', ');
  console.log(`  by itself: ${top(self)}`);
  console.log(`  with callees: ${top(inclusive)}`);
}

async function main(): Promise<void> {
  await buildBenchPage(here, outDir, 'long chat allocations');
  const server = await serveBuiltPage(outDir);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await page.goto(`${server.origin}/page.html`);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60_000 });
    const cdp = await page.context().newCDPSession(page);
    for (const pieces of [1, 10]) {
      await page.evaluate(() => window.longChat.clear());
      await cdp.send('HeapProfiler.collectGarbage');
      await cdp.send('HeapProfiler.startSampling', {
        samplingInterval: 16_384,
        includeObjectsCollectedByMajorGC: true,
        includeObjectsCollectedByMinorGC: true,
      });
      await page.evaluate(([length, count]) => window.longChat.draw(length, count), [
        LENGTH,
        pieces,
      ] as const);
      const { profile } = await cdp.send('HeapProfiler.stopSampling');
      console.log(
        `${LENGTH}-character reply ${pieces === 1 ? 'drawn at once' : `streamed in ${pieces} pieces`}:`,
      );
      report(profile.head as ProfileNode);
      console.log(`  ${await heapAfterCollection(cdp)}`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
