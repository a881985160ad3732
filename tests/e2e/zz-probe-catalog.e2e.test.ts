// Scratch probe (not committed): where the time goes from the tab press to 12 painted cards.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { headlessBrowserUser } from './lib/browser-user';
import { startHost, type HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 60_000;
let platform: PlatformProcess | undefined;
let host: HostSession | undefined;
let root = '';

before(async () => {
  platform = await startPlatform();
  root = mkdtempSync(join(tmpdir(), 'zentrova-probe-'));
  host = await startHost({ env: headlessBrowserUser(root) });
  await host.waitFor(`return !!document.querySelector('[data-testid="login-button"]');`, WAIT_MS);
  await host.execute(`document.querySelector('[data-testid="login-button"]').click();`);
  await host.waitFor(`return document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`, WAIT_MS);
});
after(async () => {
  await host?.stop();
  await platform?.stop();
  if (root) rmSync(root, { recursive: true, force: true });
});

const press = (label: string) => `[...document.querySelectorAll('[data-testid="catalog-screen"] [role="radio"]')].find((b) => b.textContent === '${label}').click();`;

it('probes', async () => {
  const s = host!;
  // cold once
  await s.execute(press('Витрина агентов'));
  await s.waitFor(`return document.querySelectorAll('[data-testid="catalog-card"]').length === 12 && !!document.querySelector('[aria-label="Помощник по продажам"]');`, WAIT_MS);
  await new Promise((r) => setTimeout(r, 1500));
  for (let round = 0; round < 6; round++) {
    await s.execute(press('Мои агенты'));
    await s.waitFor(`return !document.querySelector('[aria-label="Помощник по продажам"]') && document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`, WAIT_MS);
    await new Promise((r) => setTimeout(r, 1200));
    const r = await s.executeAsync<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      const frames = [];
      let domAt = -1, imgs = [];
      const resBefore = performance.getEntriesByType('resource').length;
      const mo = new MutationObserver(() => {
        if (domAt < 0 && document.querySelector('[aria-label="Помощник по продажам"]') && document.querySelectorAll('[data-testid="catalog-card"]').length === 12) {
          domAt = performance.now() - start;
        }
      });
      mo.observe(document.body, { childList: true, subtree: true });
      const start = performance.now();
      ${press('Витрина агентов')}
      const clickSync = performance.now() - start;
      let paintedAt = -1;
      const loop = (t) => {
        frames.push(+(performance.now() - start).toFixed(1));
        const ready = document.querySelectorAll('[data-testid="catalog-card"]').length === 12 && document.querySelector('[aria-label="Помощник по продажам"]');
        if (ready && paintedAt < 0) { paintedAt = -2; requestAnimationFrame(() => { paintedAt = performance.now() - start; }); }
        if (performance.now() - start < 600) requestAnimationFrame(loop);
        else {
          mo.disconnect();
          const cardImgs = [...document.querySelectorAll('[data-testid="catalog-card"] img')];
          const res = performance.getEntriesByType('resource').slice(resBefore).map((e) => e.name.split('/').pop() + '@' + (e.startTime - (performance.now() - (performance.now() - start))).toFixed(0));
          done({ clickSync: +clickSync.toFixed(1), domAt: +domAt.toFixed(1), paintedAt: +paintedAt.toFixed(1), frames: frames.slice(0, 14), imgs: cardImgs.length, complete: cardImgs.filter((i) => i.complete).length, resources: res.slice(0, 20) });
        }
      };
      requestAnimationFrame(loop);`);
    console.log('probe', JSON.stringify(r));
  }
});
