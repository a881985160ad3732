/**
 * The sign-in return page in Chromium: the UI outside the desktop host starts a sign-in from the
 * login page, the identity provider's login form is filled in the tab it opened, and the answer
 * lands on "/oauth-return", which exchanges the code and closes its tab.
 *
 * The built-in redirect URI is the desktop host's loopback receiver, which a browser does not have;
 * a stand-in on the same port answers the browser with a redirect to the development return page,
 * as a developer's receiver would hand it on. The authorization request and its pending record are the
 * app's own, so state, PKCE and the code exchange are checked for real.
 */
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { after, before, describe, it } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import {
  PREVIEW_ORIGIN,
  launchChromium,
  openContext,
  screenshot,
  startUiPreview,
  type UiPreview,
} from './lib/chromium';
import { DEMO_LOGIN, DEMO_PASSWORD } from './lib/headless-signin';
import { startPlatform, type PlatformProcess } from './lib/platform';

let platform: PlatformProcess | undefined;
let receiver: Server | undefined;
let preview: UiPreview | undefined;
let browser: Browser | undefined;

before(async () => {
  platform = await startPlatform();
  preview = await startUiPreview();
  browser = await launchChromium();
  // Bounded: it closes with the suite and answers nothing but this redirect.
  receiver = createServer((request, response) => {
    const answer = new URL(request.url ?? '/', 'http://localhost:8877');
    response.writeHead(302, { location: `${PREVIEW_ORIGIN}/oauth-return${answer.search}` });
    response.end();
  });
  await new Promise<void>((resolve, reject) => {
    receiver!.once('error', reject);
    receiver!.listen(8877, '127.0.0.1', resolve);
  });
});

after(async () => {
  await new Promise((resolve) => (receiver ? receiver.close(resolve) : resolve(undefined)));
  await browser?.close();
  await preview?.stop();
  await platform?.stop();
});

function collectErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  return errors;
}

describe('the sign-in return page in a browser', () => {
  it('completes a sign-in started on the login page and closes its tab', async () => {
    const { context, page } = await openContext(browser!);
    try {
      const errors = collectErrors(page);
      await page.goto(`${PREVIEW_ORIGIN}/login`);
      const button = page.getByTestId('login-button');
      await button.waitFor({ timeout: 20_000 });
      await screenshot(page, 'signin-chromium-login');

      const opened = context.waitForEvent('page', { timeout: 20_000 });
      await button.click();
      const tab = await opened;
      const tabErrors = collectErrors(tab);
      await tab.waitForSelector('input[name="password"]', { timeout: 20_000 });
      await tab.fill('input[name="login"]', DEMO_LOGIN);
      await tab.fill('input[name="password"]', DEMO_PASSWORD);
      await tab
        .locator('form')
        .first()
        .evaluate((form: HTMLFormElement) => form.requestSubmit());

      await tab.waitForURL(/\/oauth-return\?/, { timeout: 20_000 });
      const returnUrl = new URL(tab.url());
      assert.ok(returnUrl.searchParams.get('code'), 'the return carries a code');
      const state = tab.locator('[data-testid="oauth-return"]');
      await state.and(tab.locator('[data-state="success"]')).waitFor({ timeout: 20_000 });
      assert.equal(await tab.locator('h1').textContent(), 'Готово');
      assert.match(
        (await tab.getByTestId('oauth-return-chip').textContent()) ?? '',
        /^Вкладка закроется через [123] с$/,
      );
      await tab.waitForTimeout(1200); // let the entry animations finish (the tab closes at 3 s)
      await screenshot(tab, 'signin-chromium-return-success');
      // The code was exchanged at the token endpoint with the app's code verifier.
      assert.match(platform!.output(), /POST \/oidc\/token\b.*\b200\b/);
      await tab.waitForEvent('close', { timeout: 10_000 });
      assert.deepEqual([...errors, ...tabErrors], []);
    } finally {
      await context.close();
    }
  });

  it('shows the failure in place for a state that matches no pending sign-in', async () => {
    const { context, page } = await openContext(browser!);
    try {
      await page.goto(`${PREVIEW_ORIGIN}/oauth-return?code=stale&state=unknown-state`);
      await page.locator('[data-state="error"]').waitFor({ timeout: 20_000 });
      assert.equal(await page.locator('h1').textContent(), 'Что-то пошло не так');
      assert.equal(
        await page.getByTestId('oauth-return-text').textContent(),
        'Вход устарел или был начат в другом окне. Начните вход заново.',
      );
      await page.waitForTimeout(1200);
      await screenshot(page, 'signin-chromium-return-error');
    } finally {
      await context.close();
    }
  });
});
