/**
 * The UI alone in Chromium: the root layout starts outside the desktop host, takes its appearance
 * from the browser's local storage, requests no host command and routes to the not-found page.
 */
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import {
  launchChromium,
  openContext,
  screenshot,
  startUiPreview,
  type UiPreview,
} from './lib/chromium';

let preview: UiPreview | undefined;
let browser: Browser | undefined;

before(async () => {
  preview = await startUiPreview();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await preview?.stop();
});

/** Page errors and console errors, which a healthy start has none of. */
function collectErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(`console: ${message.text()} (${message.location().url})`);
  });
  return errors;
}

async function bodyState(page: Page) {
  return page.evaluate(() => ({
    theme: document.body.getAttribute('data-theme'),
    background: getComputedStyle(document.body).backgroundColor,
    topBlur: document.body.style.getPropertyValue('--top-blur-bg'),
    lang: document.documentElement.getAttribute('lang'),
    desktopHost: document.documentElement.hasAttribute('data-desktop-host'),
    hostBridge: '__ZENTROVA_HOST__' in window,
    overflow: getComputedStyle(document.body).overflow,
  }));
}

describe('the UI in a plain browser', () => {
  it('applies the appearance stored in local storage', async () => {
    const { context, page } = await openContext(browser!, {
      localStorage: {
        '@zentrova/theme-preference': 'dark',
        '@zentrova/text-size': 'xxxLarge',
        '@zentrova/bold': 'true',
      },
    });
    const errors = collectErrors(page);
    try {
      await page.goto(`${preview!.origin}/login`);
      await page.waitForFunction(() => document.body.getAttribute('data-theme') === 'dark', null, {
        timeout: 15_000,
      });
      assert.deepEqual(await bodyState(page), {
        theme: 'dark',
        background: 'rgb(30, 30, 30)',
        topBlur: 'rgba(44, 44, 46, 0.5)',
        lang: 'ru',
        desktopHost: false,
        hostBridge: false,
        overflow: 'hidden',
      });
      await screenshot(page, 'shell-chromium-stored-dark');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  it('follows a dark system for "system" and falls back to the defaults for unknown values', async () => {
    const { context, page } = await openContext(browser!, {
      colorScheme: 'dark',
      localStorage: { '@zentrova/theme-preference': 'system', '@zentrova/text-size': 'giant' },
    });
    try {
      await page.goto(`${preview!.origin}/404`);
      await page.waitForFunction(() => document.body.getAttribute('data-theme') === 'dark', null, {
        timeout: 15_000,
      });
      assert.equal((await bodyState(page)).topBlur, 'rgba(44, 44, 46, 0.5)');
    } finally {
      await context.close();
    }
  });

  it('shows the not-found page with its title, and a light body with nothing stored', async () => {
    const { context, page } = await openContext(browser!);
    const errors = collectErrors(page);
    try {
      await page.goto(`${preview!.origin}/404`);
      await page.getByText('This page could not be found.').waitFor({ timeout: 15_000 });
      assert.equal(await page.title(), '404: This page could not be found.');
      assert.equal(await page.locator('h1').textContent(), '404');
      const state = await bodyState(page);
      assert.equal(state.theme, 'light');
      assert.equal(state.background, 'rgb(255, 255, 255)');
      await screenshot(page, 'shell-chromium-not-found');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
