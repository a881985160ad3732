/**
 * The desktop host end to end: the splash hand-over, the bridge as a page sees it, and deep links
 * forwarded by a later start. Pages that never report "app_ready" are used where the test itself
 * decides when the UI is ready (the not-found page has no script of its own).
 */
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterEach, describe, it } from 'node:test';
import { readBmp } from './lib/bmp';
import {
  HOST_BINARY,
  runHostProcess,
  SCREENSHOT_DIR,
  startHost,
  type HostSession,
} from './lib/host';

const visible = `return document.visibilityState === 'visible';`;

/**
 * Arguments the channel cannot carry (a function, a symbol, a DOM node) reject at once instead of
 * leaving the promise pending, and the bridge still answers afterwards.
 */
async function expectUncloneableArgumentsRejected(host: HostSession): Promise<void> {
  const uncloneable = await host.executeAsync<string[]>(`
    const done = arguments[arguments.length - 1];
    (async () => {
      const results = [];
      for (const args of [{ f: () => 1 }, { s: Symbol('x') }, { node: document.body }]) {
        try {
          await window.__ZENTROVA_HOST__.invoke('app.info', args);
          results.push('resolved');
        } catch (e) {
          results.push(e.message);
        }
      }
      return results;
    })().then(done);`);
  assert.equal(uncloneable.length, 3);
  for (const text of uncloneable)
    assert.match(text, /^The arguments of app.info cannot be sent to the host: /);
  assert.deepEqual(await host.invoke('haptic_feedback'), { ok: true, value: null });
}

/**
 * Starts the host on a plain page whose file dialog answers with `name` in a new folder, as if the
 * user had picked it; the file itself is for the test to write. The caller owns the session.
 */
async function startWithPickedFile(prefix: string, name: string) {
  const folder = mkdtempSync(join(tmpdir(), prefix));
  const picked = join(folder, name);
  const session = await startHost({
    args: ['--main-page=404.html', '--splash-fallback-ms=600000', `--open-dialog-answer=${picked}`],
  });
  try {
    await session.waitFor(`return document.readyState === 'complete';`);
  } catch (error) {
    await session.stop();
    throw error;
  }
  return { folder, picked, session };
}

describe('desktop host', () => {
  let host: HostSession | undefined;
  // After each case: a case that fails before its own stop must not leave its host running (the
  // next case would start another, and the file would wait for the stray one to its time-out).
  afterEach(async () => {
    await host?.stop();
    host = undefined;
  });

  it('keeps the main window hidden until app_ready, then shows it', async () => {
    // A fallback far away, so only app_ready can show the window within this test.
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
    assert.equal(await host.execute<string>(`return document.visibilityState;`), 'hidden');
    assert.deepEqual(await host.invoke('app_ready'), { ok: true, value: null });
    await host.waitFor(visible, 20_000);
    assert.equal(await host.text('h1'), '404');
    await host.screenshot('host-main-after-app-ready');
    await host.stop();
    host = undefined;
  });

  it('shows the splash look in its window from the first frame, before the page has drawn', async () => {
    // The capture waits for the splash window and takes the screen 300 ms after it is mapped: on
    // a busy machine the splash page has not drawn by then, and the window must not show the
    // theme's empty background instead.
    mkdirSync(SCREENSHOT_DIR, { recursive: true });
    const shot = join(SCREENSHOT_DIR, 'host-splash-shown.bmp');
    rmSync(shot, { force: true });
    const capture = spawn(join(dirname(HOST_BINARY), 'tools/zentrova-screenshot'), [
      '--when',
      'splash-shown',
      shot,
    ]);
    const captured = new Promise<number | null>((done) => capture.on('exit', done));
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    assert.equal(await captured, 0);
    // The splash is the only window on the screen (the main one stays hidden).
    const screen = readBmp(shot);
    let themeBackground = 0;
    let white = 0;
    let accent = 0;
    for (let y = 0; y < screen.height; y += 2) {
      for (let x = 0; x < screen.width; x += 2) {
        const [r, g, b] = screen.rgb(x, y);
        if (r === 246 && g === 245 && b === 244) themeBackground += 1;
        if (r === 255 && g === 255 && b === 255) white += 1;
        if (g > 150 && r < 120 && b < 200) accent += 1;
      }
    }
    assert.equal(themeBackground, 0, 'the splash window shows the empty theme background');
    // 400 × 400 sampled every other pixel is 40,000 samples; the logo and the ring take the rest.
    assert.ok(white > 25_000, `only ${white} white samples in the splash`);
    assert.ok(accent > 100, `only ${accent} samples of the logo's green`);
    await host.stop();
    host = undefined;
  });

  it('shows the main window by the fallback when the page never reports', async () => {
    host = await startHost({ args: ['--main-page=404.html'] });
    await host.waitFor(visible, 60_000);
    await host.stop();
    host = undefined;
  });

  it('tells the page before its scripts run whether backdrop filters are drawn', async () => {
    const painting = `return window.__ZENTROVA_PAINTING__ ?? null;`;
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
    assert.equal(await host.execute(painting), null);
    await host.stop();
    // The engine's own switch turns compositing off, and with it the backdrop filters.
    host = await startHost({
      args: ['--main-page=404.html', '--splash-fallback-ms=600000'],
      env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
    });
    await host.waitFor(`return document.readyState === 'complete';`);
    assert.deepEqual(await host.execute(painting), { backdropFilters: false });
    await host.stop();
    host = undefined;
  });

  it('answers the page with the exact texts of the bridge', async () => {
    // The file dialog of this run answers with two.bin, as if the user had picked it.
    const started = await startWithPickedFile('zentrova-e2e-file-', 'two.bin');
    const { folder, picked } = started;
    host = started.session;
    assert.deepEqual(await host.invoke('no_such_command'), {
      ok: false,
      error: 'Command no_such_command not found',
    });
    assert.deepEqual(await host.invoke('read_file_base64', {}), {
      ok: false,
      error: 'command read_file_base64 missing required key path',
    });
    assert.deepEqual(await host.invoke('read_file_base64', { path: 7 }), {
      ok: false,
      error:
        'invalid args `path` for command `read_file_base64`: invalid type: integer `7`, expected a string',
    });
    try {
      writeFileSync(picked, 'ab');
      writeFileSync(join(folder, 'other.bin'), 'cd');
      // Before the user picks it, the file is out of reach like any other.
      const early = await host.invoke('read_file_base64', { path: picked });
      assert.match(early.ok ? '' : early.error, /was not chosen in the file dialog/);
      assert.deepEqual(await host.invoke('dialog.open', {}), { ok: true, value: picked });
      assert.deepEqual(await host.invoke('read_file_base64', { path: picked }), {
        ok: true,
        value: 'YWI=',
      });
      // Files the user did not pick, special files, and local programs stay out of reach.
      const outOfReach: [string, string][] = [
        ['read_file_base64', join(folder, 'other.bin')],
        ['read_file_base64', '/etc/passwd'],
        ['read_file_base64', '/proc/self/environ'],
        ['read_file_base64', '/dev/zero'],
        ['opener.open_path', '/usr/bin/id'],
        ['opener.open_path', 'file:///usr/bin/id'],
        ['opener.reveal_item', '/etc/passwd'],
      ];
      for (const [cmd, path] of outOfReach) {
        const refused = await host.invoke(cmd, { path });
        assert.equal(refused.ok, false, `${cmd} ${path}`);
        assert.match(refused.ok ? '' : refused.error, /not chosen in the file dialog/);
      }
      rmSync(picked);
      assert.deepEqual(await host.invoke('read_file_base64', { path: picked }), {
        ok: false,
        error: 'No such file or directory (os error 2)',
      });
      assert.deepEqual(await host.invoke('app.info'), {
        ok: true,
        value: { name: 'Zentrova', version: '0.1.0', identifier: 'com.miravel.zentrova' },
      });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    await expectUncloneableArgumentsRejected(host);
    // The bridge object cannot be replaced by page code.
    assert.equal(
      await host.execute<boolean>(
        `try { window.__ZENTROVA_HOST__ = null; } catch {} return typeof window.__ZENTROVA_HOST__.invoke === 'function' && Object.isFrozen(window.__ZENTROVA_HOST__);`,
      ),
      true,
    );
    await host.stop();
    host = undefined;
  });

  it('answers long file reads whole, up to the size limit', async () => {
    const started = await startWithPickedFile('zentrova-e2e-long-', 'long.bin');
    const { folder, picked } = started;
    host = started.session;
    try {
      writeFileSync(picked, '');
      assert.deepEqual(await host.invoke('dialog.open', {}), { ok: true, value: picked });
      // 49,149 bytes give 65,532 Base64 characters, just under 64 KiB: answered as JSON text;
      // 49,152 bytes give exactly 64 KiB: answered as a string value. The page sees the same.
      for (const bytes of [49_149, 49_152, 3 * 1024 * 1024 + 1]) {
        const content = randomBytes(bytes);
        writeFileSync(picked, content);
        const read = await host.invoke('read_file_base64', { path: picked });
        assert.deepEqual(read, { ok: true, value: content.toString('base64') }, `${bytes} bytes`);
      }
      // The largest file that may be read still arrives whole; one byte more is refused.
      const limit = 50 * 1024 * 1024;
      writeFileSync(picked, '');
      truncateSync(picked, limit);
      const largest: { length: number; zeros?: boolean; error?: string } = await host.executeAsync(
        `const [path, done] = arguments;
           window.__ZENTROVA_HOST__.invoke('read_file_base64', { path }).then(
             (text) => done({ length: text.length, zeros: /^A+=$/.test(text) }),
             (e) => done({ length: -1, error: e.message }));`,
        picked,
      );
      assert.deepEqual(largest, { length: Math.ceil(limit / 3) * 4, zeros: true });
      truncateSync(picked, limit + 1);
      assert.deepEqual(await host.invoke('read_file_base64', { path: picked }), {
        ok: false,
        error: `The file ${picked} is larger than 50 MiB, the limit for reading a file`,
      });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    await host.stop();
    host = undefined;
  });

  it('refuses every command to a window outside the window table', async () => {
    host = await startHost({ args: ['--main-page=404.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
    const windowed = await host.newWindow('zentrova-app://localhost/404.html');
    assert.deepEqual(await host.invoke('app_ready'), {
      ok: false,
      error: 'Command app_ready not allowed by ACL',
    });
    await host.switchTo(windowed.main);
    await expectUncloneableArgumentsRejected(host);
    await host.stop();
    host = undefined;
  });

  it('passes a URL of a later start to the running instance, and nothing else', async () => {
    host = await startHost({
      args: ['--single-instance', '--main-page=404.html', '--splash-fallback-ms=600000'],
    });
    await host.waitFor(`return document.readyState === 'complete';`);
    await host.execute(
      `window.__links = []; window.__ZENTROVA_HOST__.listen('deep-link://new-url', (urls) => window.__links.push(urls));`,
    );
    const url = 'zentrova://oauth?code=a%20b&state=xyz';
    assert.equal(await runHostProcess([url], host.env), 0);
    assert.equal(await runHostProcess(['zentrova://one', 'zentrova://two'], host.env), 0);
    assert.equal(await runHostProcess(['https://example.com/'], host.env), 0);
    assert.equal(await runHostProcess([], host.env), 0);
    assert.equal(await runHostProcess(['zentrova://last'], host.env), 0);
    // Later starts are handled in order, so once the last URL is in, nothing else came between.
    await host.waitFor(`return window.__links.length >= 2;`);
    assert.deepEqual(await host.execute(`return window.__links;`), [[url], ['zentrova://last']]);
    assert.deepEqual(await host.invoke('deep_link.get_current'), {
      ok: true,
      value: ['zentrova://last'],
    });
    await host.stop();
    host = undefined;
  });
});
