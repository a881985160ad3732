/**
 * The agent catalog in the real desktop host against the local platform: the demo user signs in,
 * searches the catalog, launches an agent with a plain and a secret variable, watches the new agent
 * go from launching to running on its page, and opens the details of its MCP server. Prints how
 * long the first page of cards takes to show and the longest main-thread stall while typing in the
 * search (figures only; nothing is asserted about time).
 */
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { headlessBrowserUser } from './lib/browser-user';
import { startHost, type HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 60_000;

let platform: PlatformProcess | undefined;
let host: HostSession | undefined;
let root = '';
let userEnv: Record<string, string> = {};
let launchedAgentPath = '';

/** Clicks the first element matching `selector` whose text is `text` (or any, when empty). */
async function click(session: HostSession, selector: string, text = ''): Promise<void> {
  await session.waitFor(
    `const all = [...document.querySelectorAll(arguments[0])];
     const target = all.find((el) => !arguments[1] || el.textContent.trim() === arguments[1]);
     if (!target) return false;
     target.scrollIntoView({ block: 'center' });
     target.click();
     return true;`
      .replace(/arguments\[0\]/g, JSON.stringify(selector))
      .replace(/arguments\[1\]/g, JSON.stringify(text)),
    WAIT_MS,
  );
}

/** Sets an input's value the way typing does, so React sees the change. */
const setValue = (selector: string, value: string) => `
  const input = document.querySelector(${JSON.stringify(selector)});
  if (!input) return false;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  setter.call(input, ${JSON.stringify(value)});
  input.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`;

const cardTitles = `return [...document.querySelectorAll('[data-testid="catalog-card"]')].map((c) => c.getAttribute('aria-label'));`;

/** The list tab of the agent's home in the chat route (its chats or its tools). */
const agentHome = '[data-testid="agent-home-tab"]';
const agentHomeText = (text: string) =>
  `return (document.querySelector('${agentHome}')?.textContent ?? '').includes(${JSON.stringify(text)});`;

describe('the agent catalog in the desktop host', () => {
  before(async () => {
    platform = await startPlatform();
    root = mkdtempSync(join(tmpdir(), 'zentrova-catalog-e2e-'));
    userEnv = headlessBrowserUser(root);
    host = await startHost({ env: userEnv });
    await host.waitFor(`return !!document.querySelector('[data-testid="login-button"]');`, WAIT_MS);
    await host.execute(`document.querySelector('[data-testid="login-button"]').click();`);
    await host.waitFor(
      `return !!document.querySelector('[data-testid="catalog-screen"]');`,
      WAIT_MS,
    );
  });

  after(async () => {
    await host?.stop();
    await platform?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it('shows the catalog, searches it, and measures the first page and typing', async () => {
    const session = host!;
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`,
      WAIT_MS,
    );
    await session.screenshot('catalog-1-my-agents');

    // Cold: from the press on the tab to 12 cards painted, the platform's answer included.
    const cold = await session.executeAsync<number>(`
      const done = arguments[arguments.length - 1];
      const start = performance.now();
      [...document.querySelectorAll('[data-testid="catalog-screen"] [role="radio"]')].find((b) => b.textContent === 'Витрина агентов').click();
      const check = () => {
        const cards = [...document.querySelectorAll('[data-testid="catalog-card"]')];
        if (cards.length === 12 && cards[0].getAttribute('aria-label') === 'Помощник по продажам') {
          requestAnimationFrame(() => done(performance.now() - start));
        } else requestAnimationFrame(check);
      };
      check();`);
    await session.screenshot('catalog-2-catalog-tab');
    // Warm: the answer is in the cache, so this is the time to draw the first page from it, split
    // into the press to the cards in the document (rendering) and on to their frame (layout,
    // paint, images, the tab switch's animation).
    const warm: number[] = [];
    const inDocument: number[] = [];
    for (let round = 0; round < 5; round++) {
      await click(session, '[data-testid="catalog-screen"] [role="radio"]', 'Мои агенты');
      await session.waitFor(
        `return document.querySelectorAll('[data-testid="catalog-card"]').length > 0 && !document.querySelector('[aria-label="Помощник по продажам"]');`,
      );
      const figures = await session.executeAsync<{ painted: number; inDocument: number }>(`
          const done = arguments[arguments.length - 1];
          const ready = () => document.querySelectorAll('[data-testid="catalog-card"]').length === 12 &&
            !!document.querySelector('[aria-label="Помощник по продажам"]');
          let inDocument = -1;
          const watcher = new MutationObserver(() => {
            if (inDocument < 0 && ready()) inDocument = performance.now() - start;
          });
          watcher.observe(document.body, { childList: true, subtree: true });
          const start = performance.now();
          [...document.querySelectorAll('[data-testid="catalog-screen"] [role="radio"]')].find((b) => b.textContent === 'Витрина агентов').click();
          const check = () => {
            if (ready()) {
              requestAnimationFrame(() => {
                watcher.disconnect();
                done({ painted: performance.now() - start, inDocument });
              });
            } else requestAnimationFrame(check);
          };
          check();`);
      warm.push(figures.painted);
      inDocument.push(figures.inDocument);
    }
    const median = (values: number[]) => [...values].sort((a, b) => a - b)[2]!.toFixed(1);

    // Typing "продаж" a key every 120 ms; a MessageChannel loop measures the longest stall of the
    // main thread, through the debounced request and the new page.
    const typing = await session.executeAsync<{ longestMs: number; samples: number }>(`
      const done = arguments[arguments.length - 1];
      const input = document.querySelector('input[data-testid="catalog-search"]');
      input.focus();
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const channel = new MessageChannel();
      let last = performance.now(), longest = 0, samples = 0, running = true;
      channel.port1.onmessage = () => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        samples++;
        if (running) channel.port2.postMessage(0);
      };
      channel.port2.postMessage(0);
      const text = 'sales';
      let typed = 0;
      const typeNext = () => {
        typed++;
        setter.call(input, text.slice(0, typed));
        input.dispatchEvent(new Event('input', { bubbles: true }));
        if (typed < text.length) setTimeout(typeNext, 120);
        else setTimeout(() => { running = false; done({ longestMs: longest, samples }); }, 2000);
      };
      typeNext();`);
    await session.waitFor(
      `const titles = [...document.querySelectorAll('[data-testid="catalog-card"]')]
         .map((card) => card.getAttribute('aria-label'));
       return titles.length === 1 && titles[0] === 'Помощник по продажам';`,
      WAIT_MS,
    );
    console.log(
      `catalog figures: first page cold ${cold.toFixed(1)} ms (press to paint, answer included); ` +
        `from cached answer to paint median ${median(warm)} ms ` +
        `(all ${warm.map((v) => v.toFixed(1)).join(', ')}), of which in the document after ` +
        `median ${median(inDocument)} ms; longest main-thread stall while typing ` +
        `${typing.longestMs.toFixed(1)} ms over ${typing.samples} ticks`,
    );
    assert.deepEqual(await session.execute(cardTitles), ['Помощник по продажам']);
  });

  it('launches an agent with a plain and a secret variable and sees it launch, then run', async () => {
    const session = host!;
    await click(session, '[data-testid="catalog-card"] button', 'Запустить');
    await session.waitFor(
      `return !!document.querySelector('[data-testid="connection-dialog"] input');`,
      WAIT_MS,
    );
    await session.waitFor(
      `return !document.querySelector('[data-testid="connection-dialog"] input[readonly]');`,
      WAIT_MS,
    );

    // Connect with the required secrets unpicked: the rows say what is missing.
    await click(session, '[data-testid="connection-dialog"] button', 'Подключить');
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="connection-dialog"] [role="alert"]').length === 2;`,
      WAIT_MS,
    );
    await session.screenshot('catalog-3-dialog-validation');

    assert.equal(
      await session.execute(setValue('#variable-env\\.rawEnvs\\.0', '  eu-west  ')),
      true,
    );
    await click(session, '[data-testid="connection-dialog"] button[aria-label^="LLM_API_KEY"]');
    await click(session, '[role="menu"] [role="menuitem"]', 'llm-api-key');
    // A menu fades out after a choice; the next one is opened once it has gone, so the next
    // choice cannot land on the closing menu's items.
    await session.waitFor(
      `return document.querySelectorAll('[role="menu"]').length === 0;`,
      WAIT_MS,
    );
    await click(session, '[data-testid="connection-dialog"] button[aria-label^="CRM_TOKEN"]');
    await click(session, '[role="menu"] [role="menuitem"]', 'crm-token');
    await session.waitFor(
      `return document.querySelectorAll('[role="menu"]').length === 0;`,
      WAIT_MS,
    );
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="connection-dialog"] [role="alert"]').length === 0;`,
    );
    await click(session, '[data-testid="connection-dialog"] button', 'Подключить');

    await session.waitFor(
      `return location.pathname === '/chat' && new URLSearchParams(location.search).has('agentId') && !document.querySelector('[data-testid="connection-dialog"]');`,
      WAIT_MS,
    );
    await session.waitFor(agentHomeText('Агент запускается'), WAIT_MS);
    await session.screenshot('catalog-4-agent-launching');
    await session.waitFor(agentHomeText('Здесь появятся чаты'), WAIT_MS);
    await session.screenshot('catalog-5-agent-running');

    await click(session, '[role="radio"]', 'Инструменты');
    await click(session, '[data-testid="mcp-server-row"] button', 'Подробнее');
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="mcp-variable"]').length > 0;`,
      WAIT_MS,
    );
    const variables = await session.execute<string[][]>(
      `return [...document.querySelectorAll('[data-testid="mcp-variable"]')].map((row) => [row.querySelector('dt').textContent, row.querySelector('dd').textContent]);`,
    );
    assert.deepEqual(variables, [
      ['CRM_URL', 'https://crm.internal.example'],
      ['CRM_PAGE_SIZE', '50'],
      ['CRM_TOKEN', '•••••••••'],
    ]);
    await session.screenshot('catalog-6-mcp-details');
    launchedAgentPath = await session.execute<string>(
      `return location.pathname + location.search;`,
    );
  });

  it('draws the same screens in the dark theme', async () => {
    // The sign-in survives a restart; the stored theme is applied before the window shows.
    await host?.stop();
    const storePath = join(userEnv.XDG_DATA_HOME!, 'com.miravel.zentrova', 'zentrova.app.json');
    const stored = JSON.parse(readFileSync(storePath, 'utf8')) as Record<string, unknown>;
    writeFileSync(storePath, JSON.stringify({ ...stored, '@zentrova/theme-preference': 'dark' }));
    host = await startHost({ env: userEnv });
    const session = host;
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`,
      WAIT_MS,
    );
    await session.screenshot('catalog-dark-1-my-agents');
    await click(session, '[data-testid="catalog-screen"] [role="radio"]', 'Витрина агентов');
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="catalog-card"]').length === 12;`,
      WAIT_MS,
    );
    await session.screenshot('catalog-dark-2-catalog-tab');
    await click(session, '[data-testid="catalog-card"] button', 'Запустить');
    await session.waitFor(
      `return !!document.querySelector('[data-testid="connection-dialog"] input:not([readonly])');`,
      WAIT_MS,
    );
    await click(session, '[data-testid="connection-dialog"] button', 'Подключить');
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="connection-dialog"] [role="alert"]').length > 0;`,
      WAIT_MS,
    );
    await session.screenshot('catalog-dark-3-dialog-validation');
    await click(session, '[data-testid="connection-dialog"] button', 'Отмена');
    await session.execute(
      `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
      launchedAgentPath,
    );
    await session.waitFor(agentHomeText('Здесь появятся чаты'), WAIT_MS);
    await session.screenshot('catalog-dark-4-agent-page');
  });
});
