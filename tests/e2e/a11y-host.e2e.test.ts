/**
 * The accessibility engine axe-core over the catalog with the sidebar beside it, the connection
 * dialog with its errors and the chat search dialog, in the real desktop host and both themes. A
 * finding of critical or serious impact fails, colour contrast included; every finding is printed.
 */
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { audit, clickText, inBothThemes, settle, WAIT_MS, type Finding } from './lib/axe';

describe('accessibility of the catalog and its dialogs in the desktop host', () => {
  inBothThemes('a11y', (theme, host) => {
    it('has no critical, serious or moderate finding on the catalog, its dialog and the chat search', async () => {
      const session = host();
      const serious: Finding[] = [];
      await settle();
      serious.push(...(await audit(session, `${theme} catalog and sidebar`, 'moderate')));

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
      await settle();
      serious.push(...(await audit(session, `${theme} connection dialog with errors`, 'moderate')));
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
      serious.push(...(await audit(session, `${theme} chat search`, 'moderate')));
      assert.deepEqual(serious, []);
    });
  });
});
