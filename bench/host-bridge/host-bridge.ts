/**
 * The page-to-host bridge in the real host, against baselines measured in the same page:
 *   - round trip: 10,000 calls of a command that answers at once (`haptic_feedback`), one after
 *     the other, p50 and p99 (of batches of 20 calls: the page clock moves in 1 ms steps);
 *     baseline: the same number of round trips over a MessageChannel. For the breakdown, also the
 *     same calls posted to the message handler directly (without the page script's `invoke`).
 *   - `read_file_base64` of a 20 MB file the file dialog handed over, as the app reads a file to
 *     send it and to show it (ui/host/desktop/files.ts, ui/conversation/attachments.ts) and, for
 *     comparison, one part at a time joined into one text and in one answer: the time until the
 *     page has what it needs, the reads' own times, and the longest gap of a 0 ms timer ticking
 *     meanwhile (the page's responsiveness); baseline: the page encoding the same amount itself
 *     with FileReader.readAsDataURL.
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
import { READ_PART_BYTES, READS_IN_FLIGHT } from '../../ui/host/desktop/files';
import { printRow } from '../lib/rows';

const CALLS = Math.max(1_000, Number(process.argv[2] ?? 10_000));
const FILE_BYTES = 20 * 1024 * 1024;
const READS = 3;
/** The part size of the former way (one part at a time, joined), kept for comparison. */
const SINGLE_PART_BYTES = 3 * 512 * 1024;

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

// Runs in the page: one read, timed, with a 0 ms timer ticking to find the longest stall. The
// page must be visible: a hidden page's timers are put off to whole seconds, which would show
// those waits as stalls (and hide real ones).
//   send:   as the app reads a file to send it (ui/host/desktop/files.ts, ui/conversation/attachments.ts):
//           the first part alone, then `inFlight` parts outstanding; each part becomes a Blob of
//           its text as it arrives, which is all the request needs (the request body is a Blob
//           that refers to them, ui/conversation/exchange/fileTexts.ts).
//   show:   as the app reads an image to show it (ui/conversation/attachments.ts): the same reads,
//           each part decoded into a Blob as it arrives, then one Blob of those.
//   single: one part at a time and joined into one text, as the app read before.
//   whole:  the whole file in one answer.
//   page:   baseline, the page encoding the same amount itself with FileReader.readAsDataURL.
const READ_WHILE_TICKING = `
  const [path, via, bytes, partBytes, inFlight, singlePartBytes, done] = arguments;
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
  const host = window.__ZENTROVA_HOST__;
  const partTimes = [];
  const read = (size, index) => {
    const asked = performance.now();
    return host.invoke('read_file_base64', { path, offset: index * size, length: size }).then((part) => {
      partTimes.push(performance.now() - asked);
      return part;
    });
  };
  const isLast = (size, part) => part.length < (size / 3) * 4 || part.endsWith('=');
  const left = [];
  const inParts = async (take) => {
    const first = await read(partBytes, 0);
    const parts = [await take(first)];
    if (isLast(partBytes, first)) return parts;
    const pending = [];
    let next = 1;
    for (;;) {
      while (pending.length < inFlight) pending.push(read(partBytes, next++));
      const part = await pending.shift();
      parts.push(await take(part));
      if (isLast(partBytes, part)) {
        left.push(...pending);
        return parts;
      }
    }
  };
  // As ui/conversation/attachments.ts: each part's step in a task of its own.
  const inOwnTask = (step) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve(step());
    };
    channel.port2.postMessage(null);
  });
  const decode = (text) => {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  };
  const ways = {
    send: async () => new Blob(await inParts((part) => inOwnTask(() => new Blob([part])))).size,
    show: async () =>
      Math.ceil(new Blob(await inParts((part) => inOwnTask(() => new Blob([decode(part)])))).size / 3) * 4,
    single: async () => {
      const parts = [];
      for (let index = 0; ; index++) {
        const part = await read(singlePartBytes, index);
        parts.push(part);
        if (isLast(singlePartBytes, part)) return parts.join('').length;
      }
    },
    whole: async () => (await host.invoke('read_file_base64', { path })).length,
  };
  const viaPage = () => {
    const data = new Uint8Array(bytes);
    for (let at = 0; at < bytes; at += 65536) crypto.getRandomValues(data.subarray(at, at + 65536));
    const blob = new Blob([data]);
    const started = performance.now();
    return new Promise((answer, fail) => {
      const reader = new FileReader();
      reader.onload = () => answer({ started, length: String(reader.result).split(',')[1].length });
      reader.onerror = () => fail(reader.error);
      reader.readAsDataURL(blob);
    });
  };
  (async () => {
    const started = performance.now();
    const outcome = via === 'page' ? await viaPage() : { started, length: await ways[via]() };
    const ms = performance.now() - outcome.started;
    await Promise.allSettled(left);
    await new Promise((settle) => setTimeout(settle, 50));
    ticking = false;
    partTimes.sort((a, b) => a - b);
    const partMedian = partTimes.length > 0 ? partTimes[partTimes.length >> 1] : 0;
    done({ ms, longestStall: longest, length: outcome.length, parts: partTimes.length, partMedian });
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
    // Hands over from the splash, so the page is shown: a hidden page's timers are throttled.
    const ready = await host.invoke('app_ready', {});
    if (!ready.ok) throw new Error(`The host did not show the page: ${ready.error}`);
    await host.waitFor(`return document.visibilityState === 'visible';`);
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

    type ReadWay = 'send' | 'show' | 'single' | 'whole' | 'page';
    interface ReadFigures {
      ms: number;
      stall: number;
      parts: number;
      partMs: number;
    }
    const reads = async (via: ReadWay): Promise<ReadFigures> => {
      const results: { ms: number; longestStall: number; parts: number; partMedian: number }[] = [];
      for (let run = 0; run < READS; run++) {
        const result = await host.executeAsync<{
          ms: number;
          longestStall: number;
          length: number;
          parts: number;
          partMedian: number;
          error?: string;
        }>(
          READ_WHILE_TICKING,
          file,
          via,
          FILE_BYTES,
          READ_PART_BYTES,
          READS_IN_FLIGHT,
          SINGLE_PART_BYTES,
        );
        if (result.error) throw new Error(`The 20 MB read failed in the page: ${result.error}`);
        if (result.length !== Math.ceil(FILE_BYTES / 3) * 4)
          throw new Error(`The 20 MB read (${via}) gave ${result.length} Base64 characters`);
        results.push(result);
      }
      return {
        ms: median(results.map((each) => each.ms)),
        stall: median(results.map((each) => each.longestStall)),
        parts: results[0]!.parts,
        partMs: median(results.map((each) => each.partMedian)),
      };
    };
    const send = await reads('send');
    const show = await reads('show');
    const single = await reads('single');
    const whole = await reads('whole');
    const inPage = await reads('page');
    const perPart = (each: ReadFigures) =>
      `${each.parts} reads, each ${each.partMs.toFixed(1)} ms from asking to answer (median), ` +
      `${(each.ms / (FILE_BYTES / READ_PART_BYTES)).toFixed(1)} ms per part of the whole`;
    const stall = (each: ReadFigures) => `longest page stall ${each.stall.toFixed(0)} ms`;
    console.log(
      `read of 20 MB as the app reads it to send, parts of ${READ_PART_BYTES / 1024} KiB, ${READS_IN_FLIGHT} in flight ` +
        `(median of ${READS}): ${send.ms.toFixed(0)} ms, ${stall(send)}; ${perPart(send)}`,
    );
    console.log(
      `  to show (each part decoded into a Blob): ${show.ms.toFixed(0)} ms, ${stall(show)}; ` +
        `one part of ${SINGLE_PART_BYTES / 1024} KiB at a time, joined: ${single.ms.toFixed(0)} ms, ${stall(single)}, ` +
        `each read ${single.partMs.toFixed(1)} ms; in one answer: ${whole.ms.toFixed(0)} ms, ${stall(whole)}; ` +
        `FileReader in the page: ${inPage.ms.toFixed(0)} ms, ${stall(inPage)}`,
    );
    printRow({
      figure: 'read_file_base64 of 20 MB as the app reads to send (host / FileReader in the page)',
      ours: send.ms,
      baseline: inPage.ms,
      unit: 'ms',
      compare: 'ratio',
      target: '<= 150 ms',
      met: send.ms <= 150,
    });
    printRow({
      figure: 'read of a 20 MB image as the app reads to show it (host / FileReader in the page)',
      ours: show.ms,
      baseline: inPage.ms,
      unit: 'ms',
      compare: 'ratio',
      target: '—',
      met: null,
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
      figure: 'longest page stall during the read to send',
      ours: send.stall,
      baseline: inPage.stall,
      unit: 'ms',
      compare: 'ratio',
      target: 'page responsive (< 50 ms)',
      met: send.stall < 50,
    });
  } finally {
    await host.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
