/**
 * The accessibility engine axe-core over the screens in the real desktop host, in both themes: the
 * catalog with the sidebar beside it, the connection dialog, the chat search dialog, the settings,
 * decoration and notification screens, and the agent page's chats and tools tabs with the MCP
 * details dialog. A finding of critical or serious impact fails, colour contrast included; every
 * finding is printed, a contrast finding with its colours and ratio.
 */
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';
import { DesktopUser } from './lib/desktop-user';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 60_000;
const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

interface Finding {
  id: string;
  impact: string | null;
  help: string;
  /** The first nodes found, each with the colours and ratio for a contrast finding. */
  targets: string[];
}

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;

before(async () => {
  user = new DesktopUser('a11y');
  platform = await startPlatform();
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

/** Runs axe-core over the whole page and answers its findings (the engine is loaded once). */
async function audit(session: HostSession, where: string): Promise<Finding[]> {
  await session.execute(`if (!window.axe) { ${AXE_SOURCE} } return true;`);
  const findings = await session.executeAsync<Finding[]>(`
    const done = arguments[arguments.length - 1];
    window.axe.run(document, { resultTypes: ['violations'] }).then(
      (result) => done(result.violations.map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        // One node for each pair of colours, so every failing colour shows.
        targets: [...new Map(v.nodes.map((node) => {
          const data = node.any.concat(node.all, node.none).find((check) => check.data && check.data.contrastRatio)?.data;
          const colours = data
            ? \` (\${data.fgColor} on \${data.bgColor}: \${data.contrastRatio}, \${data.fontSize} \${data.fontWeight})\`
            : '';
          return [colours || String(node.target), String(node.target) + colours];
        })).values()].slice(0, 12),
      }))),
      (error) => done([{ id: 'axe-error', impact: 'critical', help: String(error), targets: [] }]),
    );`);
  for (const finding of findings) {
    console.log(
      `axe ${where}: ${finding.impact} ${finding.id} (${finding.help}) at ${finding.targets.join(' | ')}`,
    );
  }
  if (findings.length === 0) console.log(`axe ${where}: no findings`);
  return findings.filter(
    (finding) => finding.impact === 'critical' || finding.impact === 'serious',
  );
}

const clickText = (session: HostSession, selector: string, text: string) =>
  session.waitFor(
    `const target = [...document.querySelectorAll(${JSON.stringify(selector)})]
       .find((el) => el.textContent.trim() === ${JSON.stringify(text)});
     if (!target) return false;
     target.click();
     return true;`,
    WAIT_MS,
  );

/** Loads `path` as a new page and waits for the element of `testId`. */
async function open(session: HostSession, path: string, testId: string): Promise<void> {
  await session.execute(`location.assign(arguments[0]);`, path);
  await session.waitFor(
    `return location.pathname + location.search === ${JSON.stringify(path)} && !!document.querySelector('[data-testid="${testId}"]');`,
    WAIT_MS,
  );
}

/** Lets fades and springs come to rest, so colours are measured as they stay. */
const settle = () => new Promise((done) => setTimeout(done, 1_500));

describe('accessibility of the screens and dialogs in the desktop host', () => {
  for (const theme of ['light', 'dark'] as const) {
    describe(`in the ${theme} theme`, () => {
      let session: HostSession;

      before(async () => {
        await user!.stop();
        if (theme === 'dark')
          user!.writeStore({ ...user!.readStore(), '@zentrova/theme-preference': 'dark' });
        session = await user!.start();
        if (theme === 'light') await user!.signIn(session);
        await session.waitFor(
          `return document.body.getAttribute('data-theme') === '${theme}' && document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`,
          WAIT_MS,
        );
      });

      it('has no critical or serious finding on the catalog, its dialog and the chat search', async () => {
        const serious: Finding[] = [];
        await settle();
        serious.push(...(await audit(session, `${theme} catalog and sidebar`)));

        await clickText(
          session,
          '[data-testid="catalog-screen"] [role="radio"]',
          'Витрина агентов',
        );
        await clickText(session, '[data-testid="catalog-card"] button', 'Запустить');
        await session.waitFor(
          `return !!document.querySelector('[data-testid="connection-dialog"] input:not([readonly])');`,
          WAIT_MS,
        );
        await clickText(session, '[data-testid="connection-dialog"] button', 'Подключить');
        await session.waitFor(
          `return document.querySelectorAll('[data-testid="connection-dialog"] [role="alert"]').length > 0;`,
          WAIT_MS,
        );
        await settle();
        serious.push(...(await audit(session, `${theme} connection dialog with errors`)));
        await clickText(session, '[data-testid="connection-dialog"] button', 'Отмена');
        await session.waitFor(
          `return !document.querySelector('[data-testid="connection-dialog"]');`,
          WAIT_MS,
        );

        await session.execute(
          `document.querySelector('[data-testid="sidebar-search-trigger"]').click();`,
        );
        await session.waitFor(
          `return document.querySelectorAll('[data-testid="chat-search-dialog"] [data-href]').length > 0;`,
          WAIT_MS,
        );
        await settle();
        serious.push(...(await audit(session, `${theme} chat search`)));
        assert.deepEqual(serious, []);
      });

      it('has no critical or serious finding on the settings, decoration and notification screens', async () => {
        const serious: Finding[] = [];
        for (const [path, testId] of [
          ['/settings', 'settings-screen'],
          ['/settings/decoration', 'decoration-screen'],
          ['/settings/notifications', 'notification-settings-screen'],
        ] as const) {
          await open(session, path, testId);
          await settle();
          serious.push(...(await audit(session, `${theme} ${path}`)));
        }
        assert.deepEqual(serious, []);
      });

      it("has no critical or serious finding on the agent page's tabs and the MCP details", async () => {
        const serious: Finding[] = [];
        await open(session, '/chat?agentId=agent-assistant', 'agent-chats');
        await settle();
        serious.push(...(await audit(session, `${theme} agent page, chats tab`)));
        await clickText(session, '[role="radio"]', 'Инструменты');
        await session.waitFor(
          `return !!document.querySelector('[data-testid="agent-tools"]');`,
          WAIT_MS,
        );
        await settle();
        serious.push(...(await audit(session, `${theme} agent page, tools tab`)));
        await clickText(session, '[data-testid="mcp-server-row"] button', 'Подробнее');
        await session.waitFor(
          `return document.querySelectorAll('[data-testid="mcp-variable"]').length > 0;`,
          WAIT_MS,
        );
        await settle();
        serious.push(...(await audit(session, `${theme} MCP details`)));
        assert.deepEqual(serious, []);
      });
    });
  }
});
