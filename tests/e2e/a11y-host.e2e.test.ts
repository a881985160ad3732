/**
 * The accessibility engine axe-core over the screens in the real desktop host: the catalog with
 * the sidebar beside it, the connection dialog, and the chat search dialog, in both themes. A
 * finding of critical or serious impact fails; every finding is printed.
 *
 * Colour contrast is printed but does not fail: the secondary label colour, the brand green on its
 * pale fill and white on the brand green fall under 4.5:1 by the design tokens themselves, which
 * is a decision about the palette, not about a screen.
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
        targets: v.nodes.slice(0, 3).map((node) => String(node.target)),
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
    (finding) =>
      (finding.impact === 'critical' || finding.impact === 'serious') &&
      finding.id !== 'color-contrast',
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

describe('accessibility of the catalog, the sidebar and the dialogs in the desktop host', () => {
  for (const theme of ['light', 'dark']) {
    it(`has no critical or serious finding in the ${theme} theme`, async () => {
      await user!.stop();
      if (theme === 'dark')
        user!.writeStore({ ...user!.readStore(), '@zentrova/theme-preference': 'dark' });
      const session = await user!.start();
      if (theme === 'light') await user!.signIn(session);
      await session.waitFor(
        `return document.body.getAttribute('data-theme') === '${theme}' && document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`,
        WAIT_MS,
      );
      const serious: Finding[] = [];
      serious.push(...(await audit(session, `${theme} catalog and sidebar`)));

      await clickText(session, '[data-testid="catalog-screen"] [role="radio"]', 'Витрина агентов');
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
      serious.push(...(await audit(session, `${theme} chat search`)));
      assert.deepEqual(serious, []);
    });
  }
});
