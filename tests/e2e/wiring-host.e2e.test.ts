/**
 * The wiring between screens as a signed-in user meets it in the real desktop host, in both
 * themes: a collapsed sidebar comes back by a control that is visible on the catalog and the chat
 * screens; the agent page's chats tab reaches every chat of an agent with more than one page; the
 * chat header is painted in its own colours, not washed out by the blurred band above it (measured
 * in the screenshot's pixels, which axe-core cannot see); a chat says where its history could not
 * be loaded and keeps every version of a regenerated reply; and the profile block's accessible
 * name holds its visible text. Screenshots of each screen go to build/screenshots.
 */
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { audit, inBothThemes, open, settle, WAIT_MS } from './lib/axe';
import type { HostSession } from './lib/host';
import { paintedContrast, readPng, type Box } from './lib/png';

/** The seeded support assistant: 17 chats, more than one page of ten. */
const SUPPORT_AGENT = 'agent-assistant';
const SUPPORT_CHATS = 17;
const OPEN_CHAT = `/chat?agentId=${SUPPORT_AGENT}&chatId=session-today-1`;

/** WCAG: 4.5 for text, 3 for the strokes of an icon that is the control's only sign. */
const TEXT_CONTRAST = 4.5;
const ICON_CONTRAST = 3;

/** The box of the first element matching `selector`, in the screenshot's pixels. */
async function boxOf(session: HostSession, selector: string): Promise<Box> {
  const box = await session.execute<(Box & { scale: number }) | null>(
    `const element = document.querySelector(arguments[0]);
     if (!element) return null;
     const rect = element.getBoundingClientRect();
     return { x: rect.x, y: rect.y, width: rect.width, height: rect.height, scale: window.devicePixelRatio || 1 };`,
    selector,
  );
  assert.ok(box, `nothing on the page matches ${selector}`);
  const { scale } = box;
  return {
    x: box.x * scale,
    y: box.y * scale,
    width: box.width * scale,
    height: box.height * scale,
  };
}

/** Collapses the sidebar by its own control and waits until it is gone. */
async function collapseSidebar(session: HostSession): Promise<void> {
  await session.waitFor(
    `const button = document.querySelector('[data-testid="sidebar-collapse"]');
     if (!button) return false;
     button.click();
     return true;`,
    WAIT_MS,
  );
  // Collapsed, and the panel's spring come to rest: the screen beside it has stopped moving.
  await session.waitFor(
    `const slot = document.querySelector('[data-testid="sidebar-slot"]');
     return slot?.querySelector('[data-state]')?.getAttribute('data-state') === 'collapsed' &&
       slot.getBoundingClientRect().width < 1;`,
    WAIT_MS,
  );
}

/**
 * The expand control shows where the pointer can reach it (nothing above it takes the press) and
 * is painted with a visible icon; pressing it brings the sidebar back.
 */
async function expandByVisibleControl(session: HostSession, shot: string): Promise<void> {
  const reachable = await session.waitFor<boolean>(
    `const button = document.querySelector('[data-testid="sidebar-expand"]');
     if (!button) return false;
     const rect = button.getBoundingClientRect();
     if (rect.width === 0 || rect.height === 0 || rect.right > innerWidth || rect.bottom > innerHeight) return false;
     const top = document.elementFromPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
     return button === top || button.contains(top);`,
    WAIT_MS,
  );
  assert.equal(reachable, true);
  await settle();
  const picture = readPng(await session.screenshot(shot));
  const icon = paintedContrast(picture, await boxOf(session, '[data-testid="sidebar-expand"]'));
  assert.ok(
    icon.ratio >= ICON_CONTRAST,
    `the expand control paints ${icon.ink} on ${icon.background}: ${icon.ratio.toFixed(2)}`,
  );
  await session.execute(`document.querySelector('[data-testid="sidebar-expand"]').click();`);
  await session.waitFor(
    `return document.querySelector('[data-testid="sidebar-slot"] [data-state]')?.getAttribute('data-state') === 'expanded' &&
       !document.querySelector('[data-testid="sidebar-expand"]');`,
    WAIT_MS,
  );
}

inBothThemes('wiring', (theme, host) => {
  it('brings a collapsed sidebar back by a visible control on the catalog and the chat screens', async () => {
    const session = host();
    await open(session, '/', 'catalog-screen');
    await collapseSidebar(session);
    await expandByVisibleControl(session, `wiring-catalog-collapsed-${theme}`);

    await open(session, OPEN_CHAT, 'main-layout');
    await session.waitFor(`return !!document.querySelector('[role="log"]');`, WAIT_MS);
    await collapseSidebar(session);
    await expandByVisibleControl(session, `wiring-chat-collapsed-${theme}`);
  });

  it("reaches every chat of the support assistant on its page's chats tab", async () => {
    const session = host();
    await open(session, `/chat?agentId=${SUPPORT_AGENT}`, 'agent-chats');
    const rows = () =>
      session.execute<number>(
        `return document.querySelectorAll('[data-testid="chat-preview"]').length;`,
      );
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="chat-preview"]').length >= 10;`,
      WAIT_MS,
    );
    // Scrolled to the end of the list as a user would, a bounded number of times.
    for (let step = 0; step < 40 && (await rows()) < SUPPORT_CHATS; step++) {
      await session.execute(
        `const log = document.querySelector('[role="log"]'); log.scrollTop = log.scrollHeight;`,
      );
      await new Promise((done) => setTimeout(done, 250));
    }
    assert.equal(await rows(), SUPPORT_CHATS);
    await session.execute(
      `const log = document.querySelector('[role="log"]'); log.scrollTop = log.scrollHeight;`,
    );
    await settle();
    await session.screenshot(`wiring-agent-chats-end-${theme}`);
  });

  it('paints the chat header in its own colours, not under the blurred band', async () => {
    const session = host();
    await open(session, OPEN_CHAT, 'main-layout');
    await session.waitFor(
      `return !!document.querySelector('[role="log"] [data-chat-message-root]');`,
      WAIT_MS,
    );
    await settle();
    const picture = readPng(await session.screenshot(`wiring-chat-header-${theme}`));
    const title = paintedContrast(picture, await boxOf(session, 'header h1 button span'));
    assert.ok(
      title.ratio >= TEXT_CONTRAST,
      `the title pill paints ${title.ink} on ${title.background}: ${title.ratio.toFixed(2)}`,
    );
    const newChat = paintedContrast(
      picture,
      await boxOf(session, 'header button[aria-label="Новый чат"]'),
    );
    assert.ok(
      newChat.ratio >= ICON_CONTRAST,
      `the new-chat control paints ${newChat.ink} on ${newChat.background}: ${newChat.ratio.toFixed(2)}`,
    );
  });

  it('says where the history could not be loaded, and keeps the versions of a regenerated reply', async () => {
    const session = host();
    // A seeded chat whose task the agent does not know: the notice stands in its place.
    await open(session, '/chat?agentId=agent-blocking&chatId=session-undated-2', 'main-layout');
    await session.waitFor(
      `const gap = document.querySelector('[role="log"] [data-history-gap]');
       return !!gap && gap.textContent.includes('Не удалось загрузить часть истории');`,
      WAIT_MS,
    );
    await settle();
    await session.screenshot(`wiring-history-gap-${theme}`);
    assert.deepEqual(await audit(session, `${theme} history gap`), []);

    // The seeded chat whose second reply was regenerated once opens with both versions.
    await open(session, OPEN_CHAT, 'main-layout');
    await session.waitFor(
      `return [...document.querySelectorAll('[role="log"] *')].some((element) =>
         element.children.length === 0 && element.textContent.trim() === '2 из 2');`,
      WAIT_MS,
    );
    await settle();
    await session.screenshot(`wiring-versions-${theme}`);
  });

  it('names the profile block with the words it shows, on the catalog and in a chat', async () => {
    const session = host();
    const findings = [];
    for (const [path, testId] of [
      ['/', 'catalog-screen'],
      [OPEN_CHAT, 'main-layout'],
    ] as const) {
      await open(session, path, testId);
      await session.waitFor(
        `return !!document.querySelector('[data-testid="profile-block"]');`,
        WAIT_MS,
      );
      await settle();
      findings.push(
        ...(await audit(session, `${theme} ${path}`, 'serious', { labelInName: true })),
      );
    }
    assert.deepEqual(
      findings.filter((finding) => finding.id === 'label-content-name-mismatch'),
      [],
    );
  });
});
