/**
 * The chat screens in the real desktop host against the local platform's demo agents, signed in:
 * a reply streamed with its reasoning and tool steps, regenerated and flipped between its versions;
 * a reply stopped mid-stream (the agent's task cancelled too); a failed task shown as an error
 * bubble; an attachment picked through the host's file dialog (answered by the automation switch);
 * unsent text kept per chat across a chat switch and a restart; and the chat with its history after
 * a restart. Screenshots of the chat go to build/screenshots in both themes and at the smallest and
 * largest text sizes.
 */
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopUser } from './lib/desktop-user';
import { typeIntoChatInput } from './lib/chat-input';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 90_000;
const ATTACHMENT_NAME = 'заметки к заказу.txt';

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;
let attachmentPath = '';
/** Chats made by the earlier cases, by agent. */
const chats: Record<string, string> = {};

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

before(async () => {
  user = new DesktopUser('chat');
  attachmentPath = join(user.root, ATTACHMENT_NAME);
  writeFileSync(attachmentPath, 'Номер заказа 4711, вернуть до пятницы.\n');
  platform = await startPlatform();
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

/** Starts the host and waits for the main layout, signing in when the login screen shows. */
async function startSignedIn(): Promise<HostSession> {
  const host = await user!.start([`--open-dialog-answer=${attachmentPath}`]);
  const where = await host.waitFor<string>(
    `return document.querySelector('[data-testid="main-layout"]') ? 'main'
       : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
    WAIT_MS,
  );
  if (where === 'login') await user!.signIn(host, WAIT_MS);
  return host;
}

async function restart(): Promise<HostSession> {
  await user!.stop();
  return startSignedIn();
}

/** Moves the page to `route` as the router's own history moves do (streams keep running). */
async function visit(session: HostSession, route: string): Promise<void> {
  await session.execute(
    `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
    route,
  );
}

const chatRoute = (agentId: string, chatId: string) => `/chat?agentId=${agentId}&chatId=${chatId}`;

/** Opens a chat (or a new one for an empty id) and waits for its input. */
async function openChat(session: HostSession, agentId: string, chatId = ''): Promise<void> {
  await visit(session, chatRoute(agentId, chatId));
  await session.waitFor(
    `return new URLSearchParams(location.search).get('chatId') === ${JSON.stringify(chatId)} &&
       !!document.querySelector('textarea.chat-input-field');`,
    WAIT_MS,
  );
}

const typeText = (session: HostSession, text: string) => typeIntoChatInput(session, text, WAIT_MS);

const clickButton = (session: HostSession, label: string) =>
  session.waitFor(
    `const button = document.querySelector(${JSON.stringify(`button[aria-label="${label}"]`)});
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    WAIT_MS,
  );

const inputValue = (session: HostSession) =>
  session.execute<string | null>(
    `return document.querySelector('textarea.chat-input-field')?.value ?? null;`,
  );

const STREAMING = `!!document.querySelector('button[aria-label="Остановить ответ"]')`;
const LAST_REPLY = `[...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1)`;
/**
 * Waits until the last reply's reasoning header reads "Думал N сек.": the seconds are set just
 * after the reply is drawn, so a read right after the answer can still find "Думал".
 */
const reasoningTimed = (session: HostSession) =>
  session.waitFor(
    `return /^Думал \\d+ сек\\.$/.test(${LAST_REPLY}?.querySelector('button')?.textContent ?? '');`,
    WAIT_MS,
  );

const lastReplyText = (session: HostSession) =>
  session.execute<string>(`return ${LAST_REPLY}?.textContent ?? '';`);

/** Sends `text` in a new chat of `agentId`, waits for the chat id; answers it. */
async function sendInNewChat(session: HostSession, agentId: string, text: string): Promise<string> {
  await openChat(session, agentId);
  await typeText(session, text);
  await clickButton(session, 'Отправить');
  const chatId = await session.waitFor<string>(
    `return new URLSearchParams(location.search).get('chatId') || '';`,
    WAIT_MS,
  );
  chats[agentId] = chatId;
  return chatId;
}

/** Waits until the exchange has ended: no stop button and the last reply holds `expected`. */
const waitForAnswer = (session: HostSession, expected: string) =>
  session.waitFor(
    `return !${STREAMING} && (${LAST_REPLY}?.textContent ?? '').includes(${JSON.stringify(expected)});`,
    2 * WAIT_MS,
  );

/** Chooses the theme and the text size (slider position 0–6) on the decoration screen. */
async function decorate(session: HostSession, theme: 'light' | 'dark', size: 0 | 6) {
  await visit(session, '/settings/decoration');
  await session.waitFor(
    `return !!document.querySelector('[data-testid="decoration-screen"]');`,
    WAIT_MS,
  );
  await session.execute(
    `const auto = document.querySelector('button[name="theme-auto"]');
     if (auto?.getAttribute('aria-checked') === 'true') auto.click();
     document.querySelector('button[name="theme-' + arguments[0] + '"]').click();
     document.querySelector('[role="slider"]').dispatchEvent(
       new KeyboardEvent('keydown', { key: arguments[1], bubbles: true }));`,
    theme,
    size === 0 ? 'Home' : 'End',
  );
  await session.waitFor(
    `return document.body.getAttribute('data-theme') === ${JSON.stringify(theme)} &&
       document.querySelector('[role="slider"]').getAttribute('aria-valuenow') === '${size}';`,
  );
}

/** The last reply's reasoning header and the statuses and texts of its tool cards. */
const replySteps = (session: HostSession) =>
  session.execute<{ reasoning: string; tools: Array<[string | null, string]> }>(
    `const row = ${LAST_REPLY};
     return {
       reasoning: row.querySelector('button')?.textContent ?? '',
       tools: [...row.querySelectorAll('[data-tool-status]')].map(
         (card) => [card.getAttribute('data-tool-status'), card.textContent]),
     };`,
  );

/** The reasoning block of the last reply opened, so its tool cards show. */
const openReasoning = (session: HostSession) =>
  session.execute(
    `const toggle = ${LAST_REPLY}?.querySelector('button[aria-expanded="false"]');
     if (toggle) toggle.click();`,
  );

describe('chats in the desktop host', () => {
  it('streams a reply with reasoning and tool steps, regenerates it and flips its versions', async () => {
    const session = await startSignedIn();
    await sendInNewChat(session, 'agent-assistant', 'Какая сегодня погода и что в календаре?');

    // While it streams: the shimmering "Думаю", and each tool card as its step arrives.
    await session.waitFor(`return ${STREAMING};`, WAIT_MS);
    await session.waitFor(
      `return !!${LAST_REPLY}?.querySelector('.chat-thinking-shimmer');`,
      WAIT_MS,
    );
    await session.waitFor(
      `return ${STREAMING} && !!${LAST_REPLY}?.querySelector('[data-tool-status]');`,
      WAIT_MS,
    );
    await session.screenshot('chat-streaming-light');

    await waitForAnswer(session, 'Take an umbrella just in case.');
    await reasoningTimed(session);
    const reply = await session.execute<{
      reasoning: string;
      tools: Array<[string | null, string]>;
      bold: string[];
      items: string[];
    }>(
      `const row = ${LAST_REPLY};
       return {
         reasoning: row.querySelector('button')?.textContent ?? '',
         tools: [...row.querySelectorAll('[data-tool-status]')].map(
           (card) => [card.getAttribute('data-tool-status'), card.textContent]),
         bold: [...row.querySelectorAll('strong')].map((node) => node.textContent),
         items: [...row.querySelectorAll('li')].map((node) => node.textContent),
       };`,
    );
    assert.match(reply.reasoning, /^Думал \d+ сек\.$/);
    assert.deepEqual(
      reply.tools.map(([status]) => status),
      ['completed', 'completed'],
    );
    assert.match(reply.tools[0]![1], /get_weather/);
    assert.match(reply.tools[1]![1], /list_events/);
    assert.deepEqual(reply.bold, ['+3 °C']);
    assert.deepEqual(reply.items, ['10:00 — планёрка', '15:30 — созвон с командой Miravel']);
    await openReasoning(session);
    await session.screenshot('chat-answered-tools-light');

    // Answer again: a second version, shown as "2 из 2", and the first one a click back.
    await clickButton(session, 'Ответить заново');
    await session.waitFor(`return ${STREAMING};`, WAIT_MS);
    await waitForAnswer(session, 'Take an umbrella just in case.');
    const versionLabel = () =>
      session.execute<string>(
        `return [...${LAST_REPLY}.querySelectorAll('[aria-live="polite"]')].map((n) => n.textContent).join('|');`,
      );
    await session.waitFor(`return ${LAST_REPLY}?.textContent.includes('2 из 2');`, WAIT_MS);
    await clickButton(session, 'Предыдущая версия');
    assert.equal(await versionLabel(), '1 из 2');
    assert.match(await lastReplyText(session), /Take an umbrella just in case\./);
    await session.screenshot('chat-versions-light');
    await clickButton(session, 'Следующая версия');
    assert.equal(await versionLabel(), '2 из 2');
  });

  it('stops a reply mid-stream, keeps what was shown and cancels the agent task', async () => {
    const session = user!.host!;
    const agentPosts = () =>
      (platform!.output().match(/ POST \/agents\/long-runner\/? 200 /g) ?? []).length;
    const postsBefore = agentPosts();
    await sendInNewChat(session, 'agent-long-runner', 'Перенеси базу на новый сервер');
    await session.waitFor(
      `return (${LAST_REPLY}?.textContent ?? '').includes('Этап 2:');`,
      WAIT_MS,
    );
    await clickButton(session, 'Остановить ответ');
    await session.waitFor(
      `return !${STREAMING} && !!document.querySelector('button[aria-label="Отправить"]');`,
      WAIT_MS,
    );
    const shown = await lastReplyText(session);
    assert.match(shown, /Этап 2:/);
    // A request went to the agent after the stop and was not refused; that the task really ended
    // is seen in its history after the restart below.
    for (let i = 0; i < 100 && agentPosts() < postsBefore + 1; i++) await sleep(200);
    assert.ok(agentPosts() >= postsBefore + 1, 'the agent got no cancel request');
    // The agent would reach stage 12 in about 15 s; the text stays where it stopped.
    // The reasoning header may gain its seconds ("Думал 2 сек.") just after the stop: the answer
    // is compared without it.
    await sleep(5_000);
    const withoutHeader = (text: string) => text.replace(/^Думал(?: \d+ сек\.)?/, '');
    assert.equal(withoutHeader(await lastReplyText(session)), withoutHeader(shown));
    assert.ok(!shown.includes('Этап 12'));
    assert.equal(
      await session.execute(`return document.body.textContent.includes('Агент не остановил');`),
      false,
    );
  });

  it('shows a failed task as an error bubble', async () => {
    const session = user!.host!;
    await sendInNewChat(session, 'agent-failing', 'Сформируй отчёт за квартал');
    const alert = await session.waitFor<string>(
      `return !${STREAMING} && (${LAST_REPLY}?.querySelector('[role="alert"]')?.textContent ?? '');`,
      WAIT_MS,
    );
    assert.equal(alert, 'Сервис отчётов недоступен (HTTP 503). Попробуйте позже.');
    await session.screenshot('chat-failed-light');
  });

  it('sends a file picked through the host file dialog', async () => {
    const session = user!.host!;
    await openChat(session, 'agent-markdown');
    await clickButton(session, 'Прикрепить файлы');
    await session.waitFor(
      `return (document.querySelector('[data-attachment-strip]')?.textContent ?? '').includes(${JSON.stringify(ATTACHMENT_NAME)});`,
      WAIT_MS,
    );
    await typeText(session, 'Покажи пример оформления');
    await clickButton(session, 'Отправить');
    chats['agent-markdown'] = await session.waitFor<string>(
      `return new URLSearchParams(location.search).get('chatId') || '';`,
      WAIT_MS,
    );
    await session.waitFor(
      `const question = document.querySelector('[data-chat-message-root][data-role="user"]');
       return !!question && question.textContent.includes(${JSON.stringify(ATTACHMENT_NAME)});`,
      WAIT_MS,
    );
    await waitForAnswer(session, 'Агенты отвечают потоком');
    assert.equal(
      await session.execute(`return !!document.querySelector('[data-attachment-strip]');`),
      false,
      'the sent file stays in the input',
    );
    const code = await session.execute<string[]>(
      `return [...${LAST_REPLY}.querySelectorAll('.chat-code-box')].map((box) => box.getAttribute('data-language'));`,
    );
    assert.ok(code.length >= 4, `code boxes: ${code.join(', ')}`);
    // Each code language arrives as its own chunk on first use; the boxes are plain until then.
    assert.ok(
      await session
        .waitFor(
          `return !!${LAST_REPLY}.querySelector('table') && !!${LAST_REPLY}.querySelector('.hljs-keyword');`,
          WAIT_MS,
        )
        .catch(() => false),
      'no table or no highlighted code in the markdown answer',
    );
    await session.screenshot('chat-markdown-light');
  });

  it('keeps unsent text per chat across a switch and a restart, and the history after it', async () => {
    let session = user!.host!;
    const first = chats['agent-assistant']!;
    const second = chats['agent-failing']!;
    await openChat(session, 'agent-assistant', first);
    await typeText(session, 'Черновик про погоду');
    await openChat(session, 'agent-failing', second);
    await typeText(session, 'Черновик про отчёт\nвторая строка');
    await openChat(session, 'agent-assistant', first);
    await session.waitFor(
      `return document.querySelector('textarea.chat-input-field')?.value === 'Черновик про погоду';`,
      WAIT_MS,
    );
    await openChat(session, 'agent-failing', second);
    await session.waitFor(
      `return document.querySelector('textarea.chat-input-field')?.value === 'Черновик про отчёт\\nвторая строка';`,
      WAIT_MS,
    );
    await sleep(1_500); // the draft is saved shortly after the last keystroke

    session = await restart();
    await openChat(session, 'agent-assistant', first);
    await waitForAnswer(session, 'Сегодня в Москве');
    const history = await session.execute<{ question: string; reply: string }>(
      `return {
         question: document.querySelector('[data-chat-message-root][data-role="user"]')?.textContent ?? '',
         reply: ${LAST_REPLY}?.textContent ?? '',
       };`,
    );
    assert.equal(history.question, 'Какая сегодня погода и что в календаре?');
    assert.match(history.reply, /Сегодня в Москве \+3 °C/);
    // The reply's reasoning time and tool steps come back from the task's history, as live.
    await reasoningTimed(session);
    const restored = await replySteps(session);
    assert.match(restored.reasoning, /^Думал \d+ сек\.$/);
    assert.deepEqual(
      restored.tools.map(([status]) => status),
      ['completed', 'completed'],
    );
    assert.match(restored.tools[0]![1], /get_weather/);
    assert.match(restored.tools[1]![1], /list_events/);
    await session.waitFor(
      `return document.querySelector('textarea.chat-input-field')?.value === 'Черновик про погоду';`,
      WAIT_MS,
    );
    assert.equal(await inputValue(session), 'Черновик про погоду');

    // The task stopped mid-stream was cancelled at the agent: its history never reached the end.
    await openChat(session, 'agent-long-runner', chats['agent-long-runner']!);
    const stopped = await session.waitFor<string>(
      `return !${STREAMING} && (${LAST_REPLY}?.textContent ?? '');`,
      WAIT_MS,
    );
    assert.ok(!stopped.includes('Этап 12'), `the cancelled task went on: ${stopped}`);
    // The other chat's unsent text, lines included.
    await openChat(session, 'agent-failing', second);
    await session.waitFor(
      `return document.querySelector('textarea.chat-input-field')?.value === 'Черновик про отчёт\\nвторая строка';`,
      WAIT_MS,
    );
  });

  it('draws the chat in the dark theme and at the smallest and largest text sizes', async () => {
    const session = user!.host!;
    for (const [theme, size] of [
      ['dark', 6],
      ['dark', 0],
      ['light', 6],
      ['light', 0],
    ] as const) {
      await decorate(session, theme, size);
      await visit(session, '/settings/notifications');
      await session.waitFor(
        `return !!document.querySelector('[data-testid="notification-settings-screen"] [role="switch"]');`,
        WAIT_MS,
      );
      await session.screenshot(`settings-notifications-${theme}-size${size}`);
      await openChat(session, 'agent-markdown', chats['agent-markdown']!);
      await waitForAnswer(session, 'Агенты отвечают потоком');
      await session.screenshot(`chat-markdown-${theme}-size${size}`);
      await openChat(session, 'agent-assistant', chats['agent-assistant']!);
      await waitForAnswer(session, 'Сегодня в Москве');
      await openReasoning(session);
      await session.screenshot(`chat-tools-${theme}-size${size}`);
    }
    await visit(session, '/chat?agentId=agent-assistant');
    await session
      .waitFor(`return !!document.querySelector('[role="tablist"], [role="radiogroup"]');`, WAIT_MS)
      .catch(() => undefined);
    await session.screenshot('chat-agent-home-light-size0');
  });
});
