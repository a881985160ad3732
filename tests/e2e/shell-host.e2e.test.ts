/**
 * The UI's start in the real desktop host: the settings stored in the app store file are on screen
 * before the UI tells the host it is ready, and only then does the main window appear. The splash
 * fallback is moved far away, so the window can only have been shown by "app_ready".
 */
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, describe, it } from 'node:test';
import { startHost, type HostSession } from './lib/host';

/** A data folder whose app store file holds `values`, as an earlier run would have left it. */
function dataHomeWith(values: Record<string, string>): string {
  const dataHome = mkdtempSync(join(tmpdir(), 'zentrova-shell-e2e-'));
  const appFolder = join(dataHome, 'com.miravel.zentrova');
  mkdirSync(appFolder, { recursive: true, mode: 0o700 });
  writeFileSync(join(appFolder, 'zentrova.app.json'), JSON.stringify(values));
  return dataHome;
}

interface Mark {
  name: string;
  detail: unknown;
}

describe('the UI in the desktop host', () => {
  let host: HostSession | undefined;
  const folders: string[] = [];
  // After each case: a case that fails before its own stop must not leave its host running.
  afterEach(async () => {
    await host?.stop();
    host = undefined;
  });
  after(() => {
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  });

  it('applies the stored settings before app_ready shows the main window', async () => {
    const dataHome = dataHomeWith({
      '@zentrova/theme-preference': 'dark',
      '@zentrova/text-size': 'xLarge',
      '@zentrova/bold': 'true',
      '@zentrova/tactile-feedback': 'false',
    });
    folders.push(dataHome);
    host = await startHost({
      args: ['--splash-fallback-ms=600000'],
      env: { XDG_DATA_HOME: dataHome },
    });
    await host.waitFor(`return document.visibilityState === 'visible';`, 30_000);
    await host.screenshot('shell-host-1-main-shown');

    const timed = await host.execute<Array<Mark & { startTime: number }>>(
      `return performance.getEntriesByType('mark')
         .filter((mark) => mark.name.startsWith('zentrova:startup:'))
         .map((mark) => ({ name: mark.name, detail: mark.detail, startTime: mark.startTime }));`,
    );
    // The timeline lists marks by their time, and two steps may fall within one tick of its
    // coarse clock: the order is read from the times, a tie keeping the order the steps ran in.
    const order = [
      'zentrova:startup:language-applied',
      'zentrova:startup:appearance-applied',
      'zentrova:startup:app-settings-fetched',
      'zentrova:startup:app-ready',
    ];
    const marks = timed
      .sort((a, b) => a.startTime - b.startTime || order.indexOf(a.name) - order.indexOf(b.name))
      .map(({ name, detail }) => ({ name, detail }));
    assert.deepEqual(marks, [
      { name: 'zentrova:startup:language-applied', detail: { language: 'ru' } },
      {
        name: 'zentrova:startup:appearance-applied',
        detail: { themePreference: 'dark', textSize: 'xLarge', bold: true },
      },
      { name: 'zentrova:startup:app-settings-fetched', detail: null },
      { name: 'zentrova:startup:app-ready', detail: { theme: 'dark' } },
    ]);

    const documentState = await host.execute<Record<string, unknown>>(
      `return {
         theme: document.body.getAttribute('data-theme'),
         background: getComputedStyle(document.body).backgroundColor,
         topBlur: document.body.style.getPropertyValue('--top-blur-bg'),
         lang: document.documentElement.getAttribute('lang'),
         desktopHost: document.documentElement.getAttribute('data-desktop-host'),
       };`,
    );
    assert.deepEqual(documentState, {
      theme: 'dark',
      background: 'rgb(30, 30, 30)',
      topBlur: 'rgba(44, 44, 46, 0.5)',
      lang: 'ru',
      desktopHost: '',
    });

    // Nobody is signed in: the gate moves on to the login screen, drawn in the stored theme.
    await host.waitFor(
      `return location.pathname === '/login' && !!document.querySelector('[data-testid="login-button"]');`,
      30_000,
    );
    await host.screenshot('shell-host-2-login');
    await host.stop();
    host = undefined;
  });

  it('shows the splash page as the splash window draws it', async () => {
    host = await startHost({ args: ['--main-page=splash.html', '--splash-fallback-ms=600000'] });
    await host.waitFor(`return document.readyState === 'complete';`);
    assert.equal(await host.execute<string>(`return document.title;`), 'Zentrova');
    assert.equal(
      await host.execute<string | null>(
        `return document.querySelector('[role="progressbar"]')?.getAttribute('aria-label') ?? null;`,
      ),
      'Loading',
    );
    assert.deepEqual(await host.invoke('app_ready'), { ok: true, value: null });
    await host.waitFor(`return document.visibilityState === 'visible';`, 20_000);
    await host.screenshot('shell-host-0-splash-page');
    await host.stop();
    host = undefined;
  });
});
