/**
 * The host against a hostile page: large bodies read quickly and slowly, a flood of unread
 * responses, a page reload with requests still open, and a flood of sign-in receivers. Each answers
 * within the test's time, the host's memory and threads stay bounded, and the host still answers
 * app.info afterwards. A server on 127.0.0.1 in this process streams the bodies.
 */
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { connect, type AddressInfo } from 'node:net';
import { after, before, describe, it } from 'node:test';
import { startHost, type HostSession } from './lib/host';
import { pageHttpRead } from './lib/page-http';

const MiB = 1024 * 1024;

/** Byte `i` of every streamed body. */
const patternByte = (i: number) => (i * 7 + Math.floor(i / 1000)) % 251;

/** Whether something listens on 127.0.0.1:`port`. */
function portAcceptsConnections(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect({ host: '127.0.0.1', port });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

function startServer(): Promise<{ server: Server; base: string }> {
  const server = createServer((req, res) => {
    const size = Number(/^\/stream\/(\d+)$/.exec(req.url ?? '')?.[1] ?? NaN);
    if (!Number.isFinite(size)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': size });
    let sent = 0;
    let gone = false;
    res.on('close', () => {
      gone = true;
    });
    // Written as the client takes it: a paused transfer holds the server's loop for nothing.
    const pump = () => {
      while (!gone && sent < size) {
        const piece = Buffer.alloc(Math.min(64 * 1024, size - sent));
        for (let i = 0; i < piece.length; i++) piece[i] = patternByte(sent + i);
        sent += piece.length;
        if (!res.write(piece)) return void res.once('drain', pump);
      }
      if (!gone) res.end();
    };
    pump();
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as AddressInfo;
      done({ server, base: `http://127.0.0.1:${port}` });
    }),
  );
}

/** Reads a whole body through the bridge and checks every byte; pauses between reads when asked. */
const readWhole = pageHttpRead({
  onChunk: `
    if (state.wrong === undefined) state.wrong = -1;
    for (let i = 0; i < bytes.length; i++) {
      const at = offset + i;
      if (state.wrong < 0 && bytes.charCodeAt(i) !== (at * 7 + Math.floor(at / 1000)) % 251)
        state.wrong = at;
    }`,
  result: `({ length, wrong: state.wrong ?? -1 })`,
});

describe('host under a hostile page', () => {
  let host: HostSession;
  let remote: Awaited<ReturnType<typeof startServer>>;
  const stillAnswers = async () =>
    assert.deepEqual(await host.invoke('app.info'), {
      ok: true,
      value: { name: 'Zentrova', version: '0.1.0', identifier: 'com.miravel.zentrova' },
    });

  before(async () => {
    remote = await startServer();
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
  });
  after(async () => {
    await host?.stop();
    await new Promise((done) => remote?.server.close(done));
  });

  it('reads bodies far larger than its buffer whole, quickly and slowly', async () => {
    for (const [size, pauseMs] of [
      [20 * MiB + 3, 0],
      [10 * MiB + 1, 40],
    ]) {
      const started = Date.now();
      const result = await host.executeAsync<{
        ok: boolean;
        value?: { length: number; wrong: number };
        error?: string;
      }>(readWhole, { url: `${remote.base}/stream/${size}` }, pauseMs);
      console.log(`body of ${size} bytes, ${pauseMs} ms between reads: ${Date.now() - started} ms`);
      assert.equal(result.ok, true, result.error);
      assert.deepEqual(result.value, { length: size, wrong: -1 });
    }
    await stillAnswers();
  });

  it('bounds unread responses, and ends them when the page reloads', async () => {
    const before = host.processStatus();
    const outcomes = await host.executeAsync<string[]>(
      `const [base, done] = arguments;
       const host = window.__ZENTROVA_HOST__;
       Promise.all(Array.from({ length: 70 }, (_, i) =>
         host.invoke('http.fetch', { requestId: 'unread-' + i, url: base + '/stream/' + 32 * 1024 * 1024 })
           .then(() => 'open', (e) => e.message))).then(done);`,
      remote.base,
    );
    assert.equal(outcomes.filter((o) => o === 'open').length, 64);
    for (const refused of outcomes.filter((o) => o !== 'open'))
      assert.match(refused, /Too many HTTP requests are open in this window \(the limit is 64\)/);
    await new Promise((r) => setTimeout(r, 3000)); // every transfer fills its buffer and pauses
    const during = host.processStatus();
    console.log(
      `host resident memory: ${before.residentKiB >> 10} MiB before, ${during.residentKiB >> 10} MiB with 64 unread 32 MiB responses`,
    );
    assert.ok(
      during.residentKiB - before.residentKiB < 300 * 1024,
      'about 1 MiB per unread response',
    );
    await stillAnswers();

    await host.execute(`location.reload();`);
    await host.waitFor(`return document.readyState === 'complete' && !!window.__ZENTROVA_HOST__;`);
    const old = await host.invoke('http.read_body', { requestId: 'unread-0' });
    assert.equal(old.ok, false, 'the old page’s requests ended with it');
    const again = await host.invoke('http.fetch', {
      requestId: 'after',
      url: `${remote.base}/stream/10`,
    });
    assert.equal(again.ok, true, again.ok ? '' : again.error);
    await stillAnswers();
  });

  it('keeps one sign-in receiver per window however often the page starts one', async () => {
    const before = host.processStatus();
    const failures = await host.executeAsync<string[]>(
      `const [done] = arguments;
       const host = window.__ZENTROVA_HOST__;
       (async () => {
         const failures = [];
         for (let i = 0; i < 300; i++) {
           try {
             await host.invoke('oauth_begin_loopback', { redirectUri: 'http://127.0.0.1:' + (42000 + i) + '/callback', state: 's' + i });
           } catch (e) {
             failures.push(e.message);
           }
         }
         return failures;
       })().then(done);`,
    );
    // Each attempt ended the one before, thread and all, before it answered: one count is enough.
    const after = host.processStatus();
    console.log(
      `host threads: ${before.threads} before, ${after.threads} after 300 sign-in attempts`,
    );
    // Ports taken by other programs on this machine may refuse a few attempts; none piles up.
    assert.ok(
      failures.every((f) => /занят или недоступен/.test(f)),
      failures.join('\n'),
    );
    // One receiver, plus whatever worker threads GLib starts on its own; not one per attempt.
    assert.ok(after.threads <= before.threads + 8, `${before.threads} -> ${after.threads}`);
    // Cancelling the sign-in ends the last receiver at once: its port is free when the host answers
    // (unless another program held that port all along).
    const last = 42000 + 299;
    const lastStarted = !failures.some((f) => f.includes(String(last)));
    if (lastStarted) assert.equal(await portAcceptsConnections(last), true);
    await host.invoke('oauth_cancel_loopback', {});
    if (lastStarted) assert.equal(await portAcceptsConnections(last), false, 'it still listens');
    console.log(`host threads after the cancel: ${host.processStatus().threads}`);
    await stillAnswers();
  });
});
