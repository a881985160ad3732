/**
 * The sidebar and the chat search in the real desktop host against the local platform: the 25
 * seeded chats listed and grouped by day, a search that finds one, rename and delete from the row
 * menus (the host's confirmation dialog answered by the automation switch), and the sidebar opened
 * in a narrow window, which widens the window. A second start (the sign-in kept in the store)
 * takes the same screenshots in the dark theme.
 */
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { DesktopUser, ON_LOGIN_PAGE, ON_MAIN_ROUTE } from './lib/desktop-user';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const HOST_ARGS = ['--message-dialog-answer=accept', '--main-window-min-width=600'];
const CHAT_ROWS = `[...document.querySelectorAll('[data-row-id^="/chat?agentId="]')].filter((row) => row.getAttribute('data-row-id').includes('&chatId='))`;

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;

before(async () => {
  user = new DesktopUser('sidebar');
  platform = await startPlatform();
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

/** Starts the host (stopping the one before) and waits for the chat rows, signing in if asked. */
async function startSignedIn(): Promise<HostSession> {
  await user!.stop();
  const session = await user!.start(HOST_ARGS);
  const where = await session.waitFor<string>(
    `if ((() => { ${ON_MAIN_ROUTE} })()) return 'main';
     return (() => { ${ON_LOGIN_PAGE} })() ? 'login' : '';`,
    60_000,
  );
  if (where === 'login') await user!.signIn(session);
  await session.waitFor(`return ${CHAT_ROWS}.length > 0;`, 60_000);
  return session;
}

/** Opens the menu of the chat row named `name` and chooses `entry`. */
async function chooseFromMenu(session: HostSession, name: string, entry: string): Promise<void> {
  await session.execute(
    `const row = ${CHAT_ROWS}.find((candidate) => candidate.textContent.includes(arguments[0]));
     row.focus();`,
    name,
  );
  await session.waitFor(
    `return !!document.activeElement.querySelector('[data-slot="base-item-more"]');`,
  );
  await session.execute(
    `document.activeElement.querySelector('[data-slot="base-item-more"]').click();`,
  );
  await session.waitFor(
    `const item = [...document.querySelectorAll('[role="menuitem"]')]
       .find((candidate) => candidate.textContent === arguments[0]);
     if (item) item.click();
     return !!item;`.replace('arguments[0]', JSON.stringify(entry)),
  );
}

const rowNames = (session: HostSession) =>
  session.execute<string[]>(`return ${CHAT_ROWS}.map((row) => row.textContent);`);

describe('the sidebar in the desktop host', () => {
  it('lists the seeded chats and finds them by day and by name', async () => {
    const session = await startSignedIn();
    await session.waitFor(`return ${CHAT_ROWS}.length === 25;`, 60_000);
    await session.screenshot('sidebar-host-light');

    await session.execute(
      `document.querySelector('[data-testid="sidebar-search-trigger"]').click();`,
    );
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="chat-search-dialog"] [data-href]').length > 0;`,
    );
    const labels = await session.execute<string[]>(
      `return [...document.querySelectorAll('[data-section-label]')].map((label) => label.textContent);`,
    );
    assert.equal(labels[0], 'Сегодня');
    assert.equal(labels[1], 'Вчера');
    await session.screenshot('sidebar-host-search-light');
    // The result list draws only the rows in view: scroll to its end for the last groups.
    await session.execute(
      `const list = document.querySelector('[data-testid="chat-search-results"]');
       let box = list.parentElement;
       while (box && box.scrollHeight <= box.clientHeight) box = box.parentElement;
       if (box) box.scrollTop = box.scrollHeight;`,
    );
    await session.waitFor(
      `const labels = [...document.querySelectorAll('[data-section-label]')];
       return labels.length > 0 && labels[labels.length - 1].textContent === 'Без даты';`,
      30_000,
    );
    const lastLabels = await session.execute<string[]>(
      `return [...document.querySelectorAll('[data-section-label]')].map((label) => label.textContent);`,
    );
    assert.ok(
      [...labels, ...lastLabels].some((label) => /^\d\d [а-я]+( \d{4})?$/.test(label)),
      [...labels, ...lastLabels].join(', '),
    );

    await session.execute(
      `const input = document.querySelector('[data-testid="chat-search-input"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'договора');
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
    );
    await session.waitFor(
      `const rows = [...document.querySelectorAll('[data-testid="chat-search-dialog"] [data-href]')];
       return rows.length === 1 && rows[0].textContent === 'Разбор договора поставки';`,
      30_000,
    );
    await session.execute(
      `document.querySelector('[data-testid="chat-search-dialog"] [data-href]').click();`,
    );
    await session.waitFor(
      `return !document.querySelector('[data-testid="chat-search-dialog"]')
         && location.search === '?agentId=agent-reasoner&chatId=session-today-2';`,
    );
  });

  it('renames and deletes a chat from its row menu', async () => {
    const session = user!.host!;
    await chooseFromMenu(session, 'Вопрос клиента №13', 'Переименовать');
    await session.waitFor(
      `return !!document.querySelector('[data-testid="sidebar-rename-field"]');`,
    );
    await session.execute(
      `const input = document.querySelector('[data-testid="sidebar-rename-field"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Переименованный чат');
       input.dispatchEvent(new Event('input', { bubbles: true }));
       input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));`,
    );
    await session.waitFor(
      `return ${CHAT_ROWS}.some((row) => row.textContent === 'Переименованный чат');`,
      30_000,
    );
    assert.ok(!(await rowNames(session)).includes('Вопрос клиента №13'));

    await chooseFromMenu(session, 'Переименованный чат', 'Удалить');
    await session.waitFor(`return ${CHAT_ROWS}.length === 24;`, 30_000);
    assert.ok(!(await rowNames(session)).includes('Переименованный чат'));
  });

  it('widens a narrow window to open the sidebar, and narrows it again on closing', async () => {
    const session = user!.host!;
    // The settings header offers the expand control while the sidebar is closed.
    await session.execute(`document.querySelector('[data-testid="profile-block"]').click();`);
    await session.waitFor(`return location.pathname === '/settings';`);
    await session.invoke('window.set_size', { width: 600, height: 640 });
    await session.waitFor(`return window.innerWidth <= 610;`, 20_000);
    await session.execute(`document.querySelector('[data-testid="sidebar-collapse"]').click();`);
    await session.waitFor(
      `return document.querySelector('[data-slot="sidebar"]').getAttribute('data-state') === 'collapsed';`,
    );
    const before = await session.execute<number>(`return window.innerWidth;`);
    await session.screenshot('sidebar-host-narrow-before');

    await session.execute(
      `[...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === 'Показать боковую панель').click();`,
    );
    await session.waitFor(
      `return document.querySelector('[data-slot="sidebar"]').getAttribute('data-state') === 'expanded';`,
      20_000,
    );
    const widened = await session.execute<number>(`return window.innerWidth;`);
    assert.ok(before <= 640, `narrow window: ${before}`);
    assert.ok(widened - 280 > 360, `widened to ${widened}`);
    await new Promise((done) => setTimeout(done, 600));
    await session.screenshot('sidebar-host-narrow-after');

    await session.execute(`document.querySelector('[data-testid="sidebar-collapse"]').click();`);
    await session.waitFor(
      `return window.innerWidth <= Math.max(640, ${widened} - 280) + 10;`,
      20_000,
    );
  });

  it('draws the same screens in the dark theme', async () => {
    await user!.stop();
    user!.writeStore({ ...user!.readStore(), '@zentrova/theme-preference': 'dark' });
    const session = await startSignedIn();
    await session.waitFor(`return document.body.getAttribute('data-theme') === 'dark';`);
    await session.screenshot('sidebar-host-dark');
    await session.execute(
      `document.querySelector('[data-testid="sidebar-search-trigger"]').click();`,
    );
    await session.waitFor(
      `return document.querySelectorAll('[data-testid="chat-search-dialog"] [data-href]').length > 0;`,
    );
    await session.screenshot('sidebar-host-search-dark');
  });

  it('draws the sidebar and the search at the smallest and largest text sizes in both themes', async () => {
    for (const theme of ['light', 'dark']) {
      for (const size of ['xSmall', 'xxxLarge']) {
        await user!.stop();
        user!.writeStore({
          ...user!.readStore(),
          '@zentrova/theme-preference': theme,
          '@zentrova/text-size': size,
        });
        const session = await startSignedIn();
        await session.waitFor(`return document.body.getAttribute('data-theme') === '${theme}';`);
        await session.screenshot(`sidebar-host-${theme}-${size}`);
        await session.execute(
          `document.querySelector('[data-testid="sidebar-search-trigger"]').click();`,
        );
        await session.waitFor(
          `return document.querySelectorAll('[data-testid="chat-search-dialog"] [data-href]').length > 0;`,
        );
        await session.screenshot(`sidebar-host-search-${theme}-${size}`);
      }
    }
  });
});
