/**
 * The accessibility engine axe-core over the settings, decoration and notification screens and
 * the agent page's chats and tools tabs with the MCP details dialog, in the real desktop host and
 * both themes. A finding of critical or serious impact fails, colour contrast included, and on the
 * agent page and the MCP details one of moderate impact too.
 */
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { audit, clickText, inBothThemes, open, settle, WAIT_MS, type Finding } from './lib/axe';

describe('accessibility of the settings and agent screens in the desktop host', () => {
  inBothThemes('a11y-screens', (theme, host) => {
    it('has no critical or serious finding on the settings, decoration and notification screens', async () => {
      const session = host();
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

    it("has no critical, serious or moderate finding on the agent page's tabs and the MCP details", async () => {
      const session = host();
      const serious: Finding[] = [];
      await open(session, '/chat?agentId=agent-assistant', 'agent-chats');
      await settle();
      serious.push(...(await audit(session, `${theme} agent page, chats tab`, 'moderate')));
      await clickText(session, '[role="radio"]', 'Инструменты');
      await session.waitFor(
        `return !!document.querySelector('[data-testid="agent-tools"]');`,
        WAIT_MS,
      );
      await settle();
      serious.push(...(await audit(session, `${theme} agent page, tools tab`, 'moderate')));
      await clickText(session, '[data-testid="mcp-server-row"] button', 'Подробнее');
      await session.waitFor(
        `return document.querySelectorAll('[data-testid="mcp-variable"]').length > 0;`,
        WAIT_MS,
      );
      await settle();
      serious.push(...(await audit(session, `${theme} MCP details`, 'moderate')));
      assert.deepEqual(serious, []);
    });
  });
});
