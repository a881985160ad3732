/**
 * The host facilities from a page of the real host: every facility that needs no person
 * (dialogs need one and are covered by unit tests of their arguments). A small HTTP server on
 * 127.0.0.1 in this process plays the remote side.
 */
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { connect, type AddressInfo } from 'node:net';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startHost, type HostSession } from './lib/host';
import { pageHttpRead } from './lib/page-http';

const IDENTIFIER = 'com.miravel.zentrova';

function startServer(): Promise<{ server: Server; base: string; connections: () => number }> {
  let connections = 0;
  const server = createServer((req, res) => {
    if (req.url === '/hello') {
      res.writeHead(200, 'Fine', { 'Content-Type': 'text/plain', 'X-Test': 'yes' });
      res.end('hello from 127.0.0.1');
    } else if (req.url === '/echo') {
      const chunks: Buffer[] = [];
      req.on('data', (c: Buffer) => chunks.push(c));
      req.on('end', () => {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
        res.end(Buffer.concat(chunks));
      });
    } else if (req.url === '/moved') {
      res.writeHead(302, { Location: '/hello' });
      res.end();
    } else {
      res.writeHead(404);
      res.end('missing');
    }
  });
  server.on('connection', () => {
    connections += 1;
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as AddressInfo;
      done({ server, base: `http://127.0.0.1:${port}`, connections: () => connections });
    }),
  );
}

/** Fetches through the host's HTTP facility in the page and reads the whole body as text. */
const pageFetch = pageHttpRead({
  onChunk: `state.text = (state.text ?? '') + bytes;`,
  result: `({ ...head, text: state.text ?? '' })`,
});

describe('host facilities from a page', () => {
  let host: HostSession;
  let remote: Awaited<ReturnType<typeof startServer>>;

  before(async () => {
    remote = await startServer();
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
  });
  after(async () => {
    await host?.stop();
    await new Promise((done) => remote?.server.close(done));
  });

  it('keeps a store file in the data folder and reads it back', async () => {
    const path = { path: 'zentrova.app.json' };
    assert.deepEqual(await host.invoke('store.load', { ...path, autoSave: false }), {
      ok: true,
      value: null,
    });
    await host.invoke('store.set', { ...path, key: '@zentrova/bold', value: 'true' });
    assert.deepEqual(await host.invoke('store.get', { ...path, key: '@zentrova/bold' }), {
      ok: true,
      value: { found: true, value: 'true' },
    });
    assert.deepEqual(await host.invoke('store.keys', path), {
      ok: true,
      value: ['@zentrova/bold'],
    });
    assert.deepEqual(await host.invoke('store.save', path), { ok: true, value: null });
    const file = join(host.env.XDG_DATA_HOME!, IDENTIFIER, 'zentrova.app.json');
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { '@zentrova/bold': 'true' });
    assert.deepEqual(await host.invoke('store.delete', { ...path, key: '@zentrova/bold' }), {
      ok: true,
      value: true,
    });
    assert.deepEqual(await host.invoke('store.reload', path), { ok: true, value: null });
    assert.deepEqual(await host.invoke('store.length', path), { ok: true, value: 1 });
    const refused = await host.invoke('store.load', { path: '../escape.json' });
    assert.equal(refused.ok, false);
    assert.match(refused.ok ? '' : refused.error, /Invalid store name/);
  });

  it('protects and unprotects text, refusing a changed value', async () => {
    const sealed = await host.invoke('protection.protect', { text: '{"accessToken":"a"}' });
    assert.equal(sealed.ok, true);
    const value = sealed.ok ? (sealed.value as string) : '';
    assert.ok(!value.includes('accessToken'));
    assert.deepEqual(await host.invoke('protection.unprotect', { data: value }), {
      ok: true,
      value: '{"accessToken":"a"}',
    });
    const bytes = Buffer.from(value, 'base64');
    bytes.writeUInt8(bytes.readUInt8(bytes.length - 1) ^ 1, bytes.length - 1);
    const changed = await host.invoke('protection.unprotect', { data: bytes.toString('base64') });
    assert.equal(changed.ok, false);
  });

  it('fetches over HTTP through the host: head, body, redirects, scope and cancellation', async () => {
    const hello = await host.executeAsync<{ ok: boolean; value?: Record<string, unknown> }>(
      pageFetch,
      { url: `${remote.base}/hello`, method: 'GET', headers: [['Accept', 'text/plain']] },
    );
    assert.equal(hello.ok, true);
    assert.equal(hello.value?.status, 200);
    assert.equal(hello.value?.statusText, 'Fine');
    assert.equal(hello.value?.text, 'hello from 127.0.0.1');
    assert.ok(
      (hello.value?.headers as [string, string][]).some(([n, v]) => n === 'x-test' && v === 'yes'),
    );

    const moved = await host.executeAsync<{ value?: Record<string, unknown> }>(pageFetch, {
      url: `${remote.base}/moved`,
      maxRedirections: 3,
    });
    assert.equal(moved.value?.url, `${remote.base}/hello`);

    const echoed = await host.executeAsync<{ value?: Record<string, unknown> }>(pageFetch, {
      url: `${remote.base}/echo`,
      method: 'POST',
      body: Buffer.from('body bytes').toString('base64'),
    });
    assert.equal(echoed.value?.text, 'body bytes');

    const refused = await host.invoke('http.fetch', { requestId: 'f', url: 'file:///etc/passwd' });
    assert.equal(refused.ok, false);
    assert.match(refused.ok ? '' : refused.error, /only fetches http: and https: URLs/);

    await host.invoke('http.cancel', { requestId: 'early' });
    assert.deepEqual(
      await host.invoke('http.fetch', { requestId: 'early', url: `${remote.base}/hello` }),
      {
        ok: false,
        error: 'Request cancelled',
      },
    );
  });

  it('answers window queries and sends the resized event', async () => {
    const size = await host.invoke('window.inner_size');
    assert.equal(size.ok, true);
    assert.ok((size.value as { width: number }).width > 0);
    assert.deepEqual(await host.invoke('window.is_fullscreen'), { ok: true, value: false });
    assert.deepEqual(await host.invoke('window.title'), { ok: true, value: 'Zentrova' });
    for (const query of [
      'window.scale_factor',
      'window.is_maximized',
      'window.is_visible',
      'window.theme',
    ]) {
      assert.equal((await host.invoke(query)).ok, true, query);
    }
    assert.deepEqual(await host.invoke('app_ready'), { ok: true, value: null });
    await host.waitFor(`return document.visibilityState === 'visible';`, 20_000);
    const resized = await host.executeAsync<{ width: number; height: number } | null>(`
      const done = arguments[0];
      const stop = window.__ZENTROVA_HOST__.listen('window-resized', (size) => { stop(); done(size); });
      window.__ZENTROVA_HOST__.invoke('window.set_size', { width: 1100, height: 700 });
      setTimeout(() => done(null), 10000);`);
    assert.ok(resized, 'a window-resized event arrived');
    assert.ok(resized.width > 0 && resized.height > 0);
  });

  it('tells the system and application facts', async () => {
    const os = await host.invoke('os.info');
    assert.equal(os.ok, true);
    assert.deepEqual(Object.keys(os.value as object).sort(), [
      'arch',
      'exeExtension',
      'family',
      'locale',
      'platform',
      'type',
      'version',
    ]);
    assert.equal((os.value as { platform: string }).platform, 'linux');
    assert.deepEqual(await host.invoke('app.info'), {
      ok: true,
      value: { name: 'Zentrova', version: '0.1.0', identifier: IDENTIFIER },
    });
    // No deep link yet: nothing current (the UI wrapper reads null and [] alike).
    const links = await host.invoke('deep_link.get_current');
    assert.equal(links.ok, true);
    assert.ok(
      links.ok &&
        (links.value === null || (Array.isArray(links.value) && links.value.length === 0)),
    );
  });

  it('keeps the opener to its scope', async () => {
    const refused = await host.invoke('opener.open_url', { url: 'file:///etc/passwd' });
    assert.equal(refused.ok, false);
    assert.match(
      refused.ok ? '' : refused.error,
      /only opens mailto:, tel:, http: and https: URLs/,
    );
    const missing = await host.invoke('opener.open_path', {
      path: '/nonexistent/zentrova-e2e.pdf',
    });
    assert.equal(missing.ok, false);
  });

  it('runs the loopback receiver: one callback event with the URL the browser sent', async () => {
    const port = await new Promise<number>((done) => {
      const probe = createServer();
      probe.listen(0, '127.0.0.1', () => {
        const { port: free } = probe.address() as AddressInfo;
        probe.close(() => done(free));
      });
    });
    /** Sends one request line to the receiver and gives back its whole answer. */
    const send = (line: string) =>
      new Promise<string>((done, fail) => {
        const socket = connect(port, '127.0.0.1', () =>
          socket.write(`${line}\r\nHost: localhost\r\n\r\n`),
        );
        let answer = '';
        socket.on('data', (chunk) => (answer += chunk.toString()));
        socket.on('end', () => done(answer));
        socket.on('error', fail);
      });
    // The page listens first, then starts the receiver; the test plays the browser.
    await host.execute(`
      window.__e2eLoopback = [];
      window.__ZENTROVA_HOST__.listen('oauth-loopback-callback', (url) => window.__e2eLoopback.push(url));
      window.__ZENTROVA_HOST__.listen('oauth-loopback-error', (text) => window.__e2eLoopback.push(text));`);
    assert.deepEqual(
      await host.invoke('oauth_begin_loopback', {
        redirectUri: ` http://localhost:${port}/callback `,
        state: 'xyz',
      }),
      { ok: true, value: null },
    );
    // Another program's callbacks, with a state of its own or none: turned away, the wait goes on.
    for (const forged of [
      '/callback?code=forged&state=guess',
      '/callback?code=forged',
      '/callback',
    ]) {
      assert.equal(
        await send(`GET ${forged} HTTP/1.1`),
        'HTTP/1.1 400\r\nConnection: close\r\n\r\n',
      );
    }
    const page = await send('GET /callback?code=abc&state=xyz HTTP/1.1');
    assert.match(page, /^HTTP\/1\.1 200 OK\r\n/);
    assert.match(page, /Готово/);
    const urls = await host.waitFor<string[]>(
      `return window.__e2eLoopback.length ? window.__e2eLoopback : null;`,
      10_000,
    );
    assert.deepEqual(urls, [`http://localhost:${port}/callback?code=abc&state=xyz`]);
  });
});
