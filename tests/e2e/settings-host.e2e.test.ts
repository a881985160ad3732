/**
 * The settings screens in the real desktop host against the local platform: appearance choices
 * are applied at once and kept across a restart, and so is the interface language (with the page's
 * language attribute); a desktop notification reaches the session bus
 * (a stand-in notification service on the private bus of scripts/test-session) and its activation
 * opens its route; signing out behind the native confirmation lands on the login page, removes the
 * token record and stays signed out after a restart. Screenshots of both screens in both themes at
 * the smallest and largest text sizes go to build/screenshots.
 */
import assert from 'node:assert/strict';
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';
import { DesktopUser, ON_LOGIN_PAGE, ON_MAIN_ROUTE } from './lib/desktop-user';
import { REPO_ROOT, type HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const TOKENS_KEY = 'zentrova.auth.tokens';
const NOTIFICATION_SERVER = join(REPO_ROOT, 'build/host/tests/notification_test_server');

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
const readStore = () => user!.readStore();
const storeWhen = (accepts: (store: Record<string, unknown>) => boolean) =>
  user!.storeWhen(accepts);
const browserLog = () => user!.browserLog();
const start = () => user!.start();
const stop = async () => user?.stop();

const onMainRoute = ON_MAIN_ROUTE;
const onLoginPage = ON_LOGIN_PAGE;

/**
 * Loads `path` as a new page and waits for the element of `testId` on it (not on the page it
 * replaces, which may show the same route: the old page carries a mark the new one lacks).
 */
async function open(session: HostSession, path: string, testId: string): Promise<void> {
  await session.execute(`window.__replacedPage = true; location.assign(arguments[0]);`, path);
  await session.waitFor(
    `return !window.__replacedPage && location.pathname === ${JSON.stringify(path)} && !!document.querySelector('[data-testid="${testId}"]');`,
    60_000,
  );
}

const click = (session: HostSession, selector: string) =>
  session.execute(`document.querySelector(arguments[0]).click();`, selector);

const pressOnSlider = (session: HostSession, key: string) =>
  session.execute(
    `document.querySelector('[role="slider"]').dispatchEvent(
       new KeyboardEvent('keydown', { key: arguments[0], bubbles: true }));`,
    key,
  );

/** Presses the language of that name on the settings screen, once the screen shows it. */
const chooseLanguage = (session: HostSession, name: string) =>
  session.waitFor(
    `const radio = [...document.querySelectorAll('[data-testid="settings-language"] [role="radio"]')]
       .find((candidate) => candidate.textContent.trim() === ${JSON.stringify(name)});
     if (!radio) return false;
     radio.click();
     return true;`,
    60_000,
  );

/** Theme, slider position and bold switch as the decoration screen shows them. */
const decorationState = (session: HostSession) =>
  session.execute<{ theme: string | null; position: string | null; bold: string | null }>(
    `return {
       theme: document.body.getAttribute('data-theme'),
       position: document.querySelector('[role="slider"]')?.getAttribute('aria-valuenow') ?? null,
       bold: document.querySelector('button[name="bold-font"]')?.getAttribute('aria-checked') ?? null,
     };`,
  );

before(async () => {
  user = new DesktopUser('settings');
  platform = await startPlatform();
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

describe('settings in the desktop host', () => {
  it('keeps the theme, the text size and bold across a restart', async () => {
    const session = await start();
    await user!.signIn(session);

    await open(session, '/settings/decoration', 'decoration-screen');
    // Fresh: following the system (light under Xvfb), "Large", regular.
    assert.deepEqual(await decorationState(session), {
      theme: 'light',
      position: '3',
      bold: 'false',
    });
    await click(session, 'button[name="theme-auto"]');
    await click(session, 'button[name="theme-dark"]');
    await pressOnSlider(session, 'End');
    await click(session, 'button[name="bold-font"]');
    // Applied at once...
    await session.waitFor(
      `return document.body.getAttribute('data-theme') === 'dark' &&
         document.querySelector('[role="slider"]').getAttribute('aria-valuenow') === '6';`,
    );
    // ...and written to the app store file.
    const stored = await storeWhen((store) => store['@zentrova/bold'] === 'true');
    assert.equal(stored['@zentrova/theme-preference'], 'dark');
    assert.equal(stored['@zentrova/text-size'], 'xxxLarge');
    assert.equal(stored['@zentrova/bold'], 'true');
    await session.screenshot('settings-decoration-dark-xxxlarge');

    await stop();
    const again = await start();
    await again.waitFor(onMainRoute, 90_000);
    await open(again, '/settings/decoration', 'decoration-screen');
    assert.deepEqual(await decorationState(again), { theme: 'dark', position: '6', bold: 'true' });
    await open(again, '/settings', 'settings-screen');
    await again.screenshot('settings-screen-dark-xxxlarge');

    // The other end of the scale in the other theme, for the screenshots.
    await open(again, '/settings/decoration', 'decoration-screen');
    await click(again, 'button[name="theme-light"]');
    await pressOnSlider(again, 'Home');
    await click(again, 'button[name="bold-font"]');
    await again.waitFor(
      `return document.body.getAttribute('data-theme') === 'light' &&
         document.querySelector('[role="slider"]').getAttribute('aria-valuenow') === '0';`,
    );
    await again.screenshot('settings-decoration-light-xsmall');
    await open(again, '/settings', 'settings-screen');
    await again.screenshot('settings-screen-light-xsmall');
    await storeWhen((store) => store['@zentrova/text-size'] === 'xSmall');
  });

  it('switches the interface language at once, tells the page its language, and keeps it across a restart', async () => {
    const session = user!.host ?? (await start());
    await session.waitFor(onMainRoute, 90_000);
    await open(session, '/settings', 'settings-screen');
    const shown = () =>
      session.execute<{ lang: string | null; title: string | null }>(
        `return { lang: document.documentElement.getAttribute('lang'),
                  title: document.querySelector('[data-testid="settings-layout"] h1')?.textContent ?? null };`,
      );
    assert.deepEqual(await shown(), { lang: 'ru', title: 'Настройки' });
    await chooseLanguage(session, 'English');
    await session.waitFor(
      `return document.documentElement.getAttribute('lang') === 'en' &&
         document.querySelector('[data-testid="settings-layout"] h1')?.textContent === 'Settings';`,
      30_000,
    );
    assert.equal(
      (await storeWhen((store) => store['@zentrova/language'] === 'en'))['@zentrova/language'],
      'en',
    );
    await session.screenshot('settings-screen-english');

    await stop();
    const again = await start();
    await again.waitFor(onMainRoute, 90_000);
    await open(again, '/settings', 'settings-screen');
    assert.deepEqual(
      await again.execute(
        `return { lang: document.documentElement.getAttribute('lang'),
                  title: document.querySelector('[data-testid="settings-layout"] h1')?.textContent ?? null };`,
      ),
      { lang: 'en', title: 'Settings' },
    );
    // Back to Russian for the tests that follow, which read Russian texts.
    await chooseLanguage(again, 'Русский');
    await again.waitFor(`return document.documentElement.getAttribute('lang') === 'ru';`, 30_000);
    await storeWhen((store) => store['@zentrova/language'] === 'ru');
  });

  it('shows a notification on the session bus and opens its route when it is activated', async () => {
    const session = user!.host ?? (await start());
    await session.waitFor(onMainRoute, 90_000);
    const server: ChildProcessWithoutNullStreams = spawn(
      NOTIFICATION_SERVER,
      ['--activate', '--seconds', '120'],
      { stdio: 'pipe' },
    );
    try {
      const lines = createInterface({ input: server.stdout });
      const received: string[] = [];
      lines.on('line', (line) => received.push(line));
      const waitForLine = async (accepts: (line: string) => boolean) => {
        for (let i = 0; i < 300; i++) {
          const line = received.find(accepts);
          if (line) return line;
          await sleep(100);
        }
        throw new Error(`no such line from the notification service: ${received.join('\n')}`);
      };
      await waitForLine((line) => line === 'ready');

      const refused = await session.invoke('notification.show', {
        title: 'Юрист',
        body: 'Ответ готов',
        path: '//evil.example/',
      });
      assert.equal(refused.ok, false);

      const shown = await session.invoke('notification.show', {
        title: 'Юрист',
        body: 'Ответ готов',
        path: '/settings/decoration',
      });
      assert.deepEqual(shown, { ok: true, value: null });
      const notification = JSON.parse(await waitForLine((line) => line.startsWith('{'))) as {
        summary: string;
        body: string;
        appIcon: string;
        hints: Record<string, string>;
      };
      assert.equal(notification.summary, 'Юрист');
      assert.equal(notification.body, 'Ответ готов');
      assert.equal(notification.hints['desktop-entry'], 'com.miravel.zentrova');
      assert.match(
        notification.appIcon + (notification.hints['image-path'] ?? ''),
        /com\.miravel\.zentrova/,
      );
      // The stand-in service clicks it: the main window opens the notification's route.
      await session.waitFor(
        `return location.pathname === '/settings/decoration' && !!document.querySelector('[data-testid="decoration-screen"]');`,
        30_000,
      );
      assert.equal(received.filter((line) => line.startsWith('{')).length, 1);
    } finally {
      server.stdin.end();
      server.kill('SIGTERM');
    }
  });

  it('signs out behind the confirmation, removes the token record and stays signed out', async () => {
    const session = user!.host ?? (await start());
    await session.waitFor(onMainRoute, 90_000);
    await open(session, '/settings', 'settings-screen');
    assert.equal(typeof (await storeWhen((store) => TOKENS_KEY in store))[TOKENS_KEY], 'string');
    const browserRuns = (browserLog().match(/headless sign-in/g) ?? []).length;

    await click(session, '[data-testid="settings-logout"]');
    // The native confirmation: its default button is the sign-out.
    const answered = spawnSync(
      'xdotool',
      [
        'search',
        '--sync',
        '--name',
        'Выйти из аккаунта',
        'windowfocus',
        '--sync',
        'key',
        '--clearmodifiers',
        'Return',
      ],
      { timeout: 30_000, encoding: 'utf8' },
    );
    assert.equal(answered.status, 0, `xdotool: ${answered.stderr}`);

    await session.waitFor(onLoginPage, 60_000);
    await session.screenshot('settings-signed-out');
    const store = await storeWhen((content) => !(TOKENS_KEY in content));
    assert.ok(!(TOKENS_KEY in store), 'the token record is gone');
    // The end-session page went to the system browser.
    for (
      let i = 0;
      i < 100 && (browserLog().match(/headless sign-in/g) ?? []).length <= browserRuns;
      i++
    )
      await sleep(100);
    assert.ok((browserLog().match(/headless sign-in/g) ?? []).length > browserRuns, browserLog());

    await stop();
    const again = await start();
    await again.waitFor(onLoginPage, 60_000);
    assert.ok(!(TOKENS_KEY in readStore()));
  });
});
