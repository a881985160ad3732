/**
 * The page-to-host bridge in the real host, against baselines measured in the same page:
 *   - round trip: 10,000 calls of a command that answers at once (`haptic_feedback`), one after
 *     the other, p50 and p99 (of batches of 20 calls: the page clock moves in 1 ms steps);
 *     baseline: the same number of round trips over a MessageChannel. For the breakdown, also the
 *     same calls posted to the message handler directly (without the page script's `invoke`).
 *   - `read_file_base64` of a 20 MB file the file dialog handed over, in parts as the app reads a
 *     file (ui/host/files.ts) and, for comparison, in one answer: the time until the page has the
 *     text, and the longest gap of a 0 ms timer ticking meanwhile (the page's responsiveness);
 *     baseline: the page encoding the same amount itself with FileReader.readAsDataURL.
 * Prints figures and table rows (bench/lib/rows.ts); asserts nothing. Needs a display and
 * WebKitWebDriver: `make bench` runs it inside scripts/test-session.
 *
 *   node --import tsx bench/host-bridge/host-bridge.ts [calls]
 */
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost } from '../../tests/e2e/lib/host';
import { READ_PART_BYTES } from '../../ui/host/files';
import { printRow } from '../lib/rows';

const CALLS = Math.max(1_000, Number(process.argv[2] ?? 10_000));
const FILE_BYTES = 20 * 1024 * 1024;
const READS = 3;

const BATCH = 20;

interface Timings {
  p50: number;
  p99: number;
}

// Runs in the page: sequential round trips. The page clock moves in 1 ms steps, so the calls are
// timed in batches of BATCH and each batch gives the mean of its calls (0.05 ms resolution).
const ROUND_TRIPS = `
  const [calls, batch, via, done] = arguments;
  const channel = new MessageChannel();
  channel.port2.onmessage = (event) => channel.port2.postMessage(event.data);
  const overChannel = () => new Promise((answer) => {
    channel.port1.onmessage = answer;
    channel.port1.postMessage(0);
  });
  const handler = window.webkit.messageHandlers.zentrova;
  const ways = {
    host: () => window.__ZENTROVA_HOST__.invoke('haptic_feedback', {}),
    handler: () => handler.postMessage({ cmd: 'haptic_feedback', args: {} }),
    channel: overChannel,
  };
  const call = ways[via];
  (async () => {
    for (let i = 0; i < 200; i++) await call();
    const batches = Math.floor(calls / batch);
    const samples = [];
    for (let b = 0; b < batches; b++) {
      const started = performance.now();
      for (let i = 0; i < batch; i++) await call();
      samples.push((performance.now() - started) / batch);
    }
    samples.sort((x, y) => x - y);
    done({ p50: samples[Math.floor(batches * 0.5)], p99: samples[Math.floor(batches * 0.99)] });
  })().catch((error) => done({ error: String(error) }));`;

// Runs in the page: one read, timed, with a 0 ms timer ticking to find the longest stall.
const READ_WHILE_TICKING = `
  const [path, via, bytes, partBytes, done] = arguments;
  let last = performance.now();
  let longest = 0;
  let ticking = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (ticking) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const viaPage = () => {
    const data = new Uint8Array(bytes);
    for (let at = 0; at < bytes; at += 65536) crypto.getRandomValues(data.subarray(at, at + 65536));
    const blob = new Blob([data]);
    const started = performance.now();
    return new Promise((answer, fail) => {
      const reader = new FileReader();
      reader.onload = () => answer({ started, text: String(reader.result).split(',')[1] });
      reader.onerror = () => fail(reader.error);
      reader.readAsDataURL(blob);
    });
  };
  (async () => {
    const started = performance.now();
    const inParts = async () => {
      const parts = [];
      for (let offset = 0; ; offset += partBytes) {
        const part = await window.__ZENTROVA_HOST__.invoke('read_file_base64', { path, offset, length: partBytes });
        parts.push(part);
        if (part.length < (partBytes / 3) * 4 || part.endsWith('=')) return parts.join('');
      }
    };
    const outcome =
      via === 'parts' ? { started, text: await inParts() }
      : via === 'whole' ? { started, text: await window.__ZENTROVA_HOST__.invoke('read_file_base64', { path }) }
      : await viaPage();
    const ms = performance.now() - outcome.started;
    await new Promise((settle) => setTimeout(settle, 50));
    ticking = false;
    done({ ms, longestStall: longest, length: outcome.text.length });
  })().catch((error) => done({ error: String(error) }));`;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

async function main(): Promise<void> {
  const folder = mkdtempSync(join(tmpdir(), 'zentrova-bench-bridge-'));
  const file = join(folder, 'twenty.bin');
  writeFileSync(file, randomBytes(FILE_BYTES));
  const host = await startHost({
    args: ['--main-page=404.html', '--splash-fallback-ms=600000', `--open-dialog-answer=${file}`],
  });
  try {
    await host.waitFor(`return document.readyState === 'complete';`);
    const picked = await host.invoke('dialog.open', {});
    if (!picked.ok) throw new Error(`The file dialog did not hand over the file: ${picked.error}`);

    const trips = async (via: 'host' | 'handler' | 'channel') => {
      const result = await host.executeAsync<Timings & { error?: string }>(
        ROUND_TRIPS,
        CALLS,
        BATCH,
        via,
      );
      if (result.error) throw new Error(`Round trips failed in the page: ${result.error}`);
      return result;
    };
    const bridge = await trips('host');
    const handler = await trips('handler');
    const channel = await trips('channel');
    console.log(
      `bridge round trip, ${CALLS} calls: p50 ${bridge.p50.toFixed(3)} ms, p99 ${bridge.p99.toFixed(3)} ms ` +
        `(posted to the message handler without invoke: p50 ${handler.p50.toFixed(3)} ms, p99 ${handler.p99.toFixed(3)} ms; ` +
        `MessageChannel: p50 ${channel.p50.toFixed(3)} ms, p99 ${channel.p99.toFixed(3)} ms; ` +
        `percentiles of ${CALLS / BATCH} batches of ${BATCH} calls)`,
    );
    printRow({
      figure: `bridge round trip p50 (${CALLS} calls / MessageChannel)`,
      ours: bridge.p50,
      baseline: channel.p50,
      unit: 'ms',
      compare: 'ratio',
      target: '<= 0.5 ms',
      met: bridge.p50 <= 0.5,
    });
    printRow({
      figure: `bridge round trip p99 (${CALLS} calls / MessageChannel)`,
      ours: bridge.p99,
      baseline: channel.p99,
      unit: 'ms',
      compare: 'ratio',
      target: '—',
      met: null,
    });

    const reads = async (via: 'parts' | 'whole' | 'page') => {
      const results: { ms: number; longestStall: number }[] = [];
      for (let run = 0; run < READS; run++) {
        const result = await host.executeAsync<{
          ms: number;
          longestStall: number;
          length: number;
          error?: string;
        }>(READ_WHILE_TICKING, file, via, FILE_BYTES, READ_PART_BYTES);
        if (result.error) throw new Error(`The 20 MB read failed in the page: ${result.error}`);
        if (result.length !== Math.ceil(FILE_BYTES / 3) * 4)
          throw new Error(`The 20 MB read gave ${result.length} Base64 characters`);
        results.push(result);
      }
      return {
        ms: median(results.map((each) => each.ms)),
        stall: median(results.map((each) => each.longestStall)),
      };
    };
    const read = await reads('parts');
    const whole = await reads('whole');
    const inPage = await reads('page');
    console.log(
      `read_file_base64 of 20 MB in parts of ${READ_PART_BYTES} bytes (median of ${READS}): ${read.ms.toFixed(0)} ms, longest page stall ${read.stall.toFixed(0)} ms ` +
        `(in one answer: ${whole.ms.toFixed(0)} ms, stall ${whole.stall.toFixed(0)} ms; ` +
        `FileReader in the page: ${inPage.ms.toFixed(0)} ms, stall ${inPage.stall.toFixed(0)} ms)`,
    );
    printRow({
      figure:
        'read_file_base64 of 20 MB, in parts as the app reads (host / FileReader in the page)',
      ours: read.ms,
      baseline: inPage.ms,
      unit: 'ms',
      compare: 'ratio',
      target: '<= 150 ms',
      met: read.ms <= 150,
    });
    printRow({
      figure: 'read_file_base64 of 20 MB in one answer (host / FileReader in the page)',
      ours: whole.ms,
      baseline: inPage.ms,
      unit: 'ms',
      compare: 'ratio',
      target: '—',
      met: null,
    });
    printRow({
      figure: 'longest page stall during the read in parts',
      ours: read.stall,
      baseline: inPage.stall,
      unit: 'ms',
      compare: 'ratio',
      target: 'page responsive (< 50 ms)',
      met: read.stall < 50,
    });
  } finally {
    await host.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
