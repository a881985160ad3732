/**
 * Agents that do not play fair, in the real desktop host against the local platform: an agent of
 * the user's own (on a loopback port of its own) whose card names another origin answers through
 * the address the platform gave, and nothing, let alone the user's token, reaches the other
 * origin; an agent whose tool step claims to be text leaves the window usable with its answer
 * shown, also when the chat is opened again after a restart; an agent's remote image is not
 * fetched until the user asks, and then through the host. Screenshots in both themes and axe-core
 * over the chat with the image placeholder.
 */
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { FORGED_DATA, REMOTE_IMAGE } from '../../localplatform/src/agents/scripts';
import {
  events,
  legacyCard,
  startScriptedAgents,
  type AgentScript,
  type ScriptedAgents,
} from '../../localplatform/src/testing/scripted-agent';
import { audit } from './lib/axe';
import { DesktopUser } from './lib/desktop-user';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 90_000;
const OWN_ANSWER = 'Ответ моего агента с его собственного адреса';
const IMAGE_REQUEST = `GET ${REMOTE_IMAGE.imagePath} 200`;

const STREAMING = `!!document.querySelector('button[aria-label="Остановить ответ"]')`;
const LAST_REPLY = `[...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1)`;

let platform: PlatformProcess;
let agents: ScriptedAgents;
let elsewhere: ScriptedAgents;
let user: DesktopUser;
let host: HostSession;

async function startSignedIn(): Promise<HostSession> {
  const session = await user.start();
  const where = await session.waitFor<string>(
    `return document.querySelector('[data-testid="main-layout"]') ? 'main'
       : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
    WAIT_MS,
  );
  if (where === 'login') await user.signIn(session, WAIT_MS);
  return session;
}

async function visit(session: HostSession, route: string): Promise<void> {
  await session.execute(
    `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
    route,
  );
}

/** Sends `text` in a new chat of `agentId`; answers the new chat's id and the reply's text. */
async function ask(session: HostSession, agentId: string, text: string) {
  await visit(session, `/chat?agentId=${agentId}&chatId=`);
  await session.waitFor(
    `const field = document.querySelector('textarea.chat-input-field');
     if (!field || field.readOnly || ${LAST_REPLY}) return false;
     const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
     setter.call(field, ${JSON.stringify(text)});
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return true;`,
    WAIT_MS,
  );
  await session.waitFor(
    `const button = document.querySelector('button[aria-label="Отправить"]');
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    WAIT_MS,
  );
  const chatId = await session.waitFor<string>(
    `return new URLSearchParams(location.search).get('chatId') || '';`,
    WAIT_MS,
  );
  // The exchange's end: the reply's text, or the error shown when there is no reply.
  const reply = await session.waitFor<string>(
    `const row = ${LAST_REPLY};
     const text = row?.textContent ?? document.querySelector('[role="alert"]')?.textContent ?? '';
     return !${STREAMING} && text !== '' && !row?.querySelector('.chat-thinking-shimmer')
       ? text : null;`,
    2 * WAIT_MS,
  );
  return { chatId, reply };
}

/**
 * Chooses the theme and the text size (slider position 0–6) on the decoration screen and comes
 * back to `route`.
 */
async function decorate(
  session: HostSession,
  theme: 'light' | 'dark',
  size: 0 | 3 | 6,
  route: string,
) {
  await visit(session, '/settings/decoration');
  await session.waitFor(
    `return !!document.querySelector('[data-testid="decoration-screen"]');`,
    WAIT_MS,
  );
  await session.execute(
    `const auto = document.querySelector('button[name="theme-auto"]');
     if (auto?.getAttribute('aria-checked') === 'true') auto.click();
     document.querySelector('button[name="theme-' + arguments[0] + '"]').click();
     const slider = document.querySelector('[role="slider"]');
     const key = arguments[1] === 0 ? 'Home' : arguments[1] === 6 ? 'End' : null;
     if (key) slider.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
     else {
       slider.dispatchEvent(new KeyboardEvent('keydown', { key: 'Home', bubbles: true }));
       for (let i = 0; i < arguments[1]; i++)
         slider.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
     }`,
    theme,
    size,
  );
  await session.waitFor(
    `return document.body.getAttribute('data-theme') === ${JSON.stringify(theme)} &&
       document.querySelector('[role="slider"]').getAttribute('aria-valuenow') === '${size}';`,
  );
  await visit(session, route);
  await session.waitFor(`return !!${LAST_REPLY}?.querySelector('[data-agent-image]');`, WAIT_MS);
}

/** The window is whole: the sidebar, the chat column and the input are drawn. */
const windowUsable = (session: HostSession) =>
  session.execute<boolean>(
    `return !!document.querySelector('[data-testid="main-layout"]') &&
       !!document.querySelector('[data-row-id]') &&
       !!document.querySelector('textarea.chat-input-field');`,
  );

before(async () => {
  // The other origin answers like an agent, so a request that reached it would go through.
  const answer: AgentScript['stream'] = async (writer) => {
    writer.event(events.task());
    writer.event(events.artifact(OWN_ANSWER));
    writer.event(events.status('completed', true));
  };
  elsewhere = await startScriptedAgents({ rpc: { stream: answer } });
  agents = await startScriptedAgents({
    mine: { card: legacyCard(elsewhere.url('rpc')), stream: answer },
  });
  platform = await startPlatform({
    externalAgents: [{ name: 'Мой агент с чужой карточкой', url: agents.url('mine') }],
  });
  user = new DesktopUser('hostile-agents');
  host = await startSignedIn();
});

after(async () => {
  await user?.stop();
  await platform?.stop();
  await agents?.close();
  await elsewhere?.close();
  await user?.dispose();
});

describe('agents that do not play fair, in the host', () => {
  it('answers through the address the platform gave, whatever origin the card names', async () => {
    const { reply } = await ask(host, 'agent-external-1', 'Привет');
    assert.ok(reply.includes(OWN_ANSWER), `the reply reads "${reply}"`);
    const sent = agents.received.filter((request) => request.method === 'POST');
    assert.ok(sent.length > 0, JSON.stringify(agents.received));
    assert.ok(
      agents.received.every((request) => request.authorization?.startsWith('Bearer ')),
      'the token goes to the address the platform gave',
    );
    assert.deepEqual(elsewhere.received, [], 'nothing reaches the origin the card named');
  });

  it('shows the answer of a tool step that claims to be text, live and after a restart', async () => {
    const { chatId, reply } = await ask(host, 'agent-forged-data', 'Проверь данные');
    const answer = FORGED_DATA.answer.join('');
    assert.ok(reply.includes(answer), `the reply reads "${reply}"`);
    assert.ok(!reply.includes('Не удалось показать этот ответ'));
    assert.equal(await windowUsable(host), true);
    // The step is a tool card, not a text of thought.
    await host.execute(`${LAST_REPLY}.querySelector('button[aria-expanded="false"]')?.click();`);
    await host.waitFor(`return !!${LAST_REPLY}.querySelector('[data-tool-status]');`, WAIT_MS);
    await host.screenshot('hostile-forged-data-light');

    // Opened again, the chat reads the task from the agent and replays the same step.
    host = await (async () => {
      await user.stop();
      return startSignedIn();
    })();
    await visit(host, `/chat?agentId=agent-forged-data&chatId=${chatId}`);
    const again = await host.waitFor<string>(
      `const text = ${LAST_REPLY}?.textContent ?? '';
       return text.includes(${JSON.stringify(answer)}) ? text : null;`,
      2 * WAIT_MS,
    );
    assert.ok(!again.includes('Не удалось показать этот ответ'));
    assert.equal(await windowUsable(host), true);
  });

  it('fetches an agent’s image only when the user asks, through the host', async () => {
    const { chatId, reply } = await ask(host, 'agent-remote-image', 'Покажи схему');
    assert.ok(reply.includes('Показать изображение'), `the reply reads "${reply}"`);
    assert.ok(reply.includes('127.0.0.1:8800'), 'the placeholder names the image’s host');
    assert.equal(
      await host.execute<number>(`return ${LAST_REPLY}.querySelectorAll('img').length;`),
      0,
    );
    assert.ok(!platform.output().includes(IMAGE_REQUEST), 'the image was not fetched');

    const route = `/chat?agentId=agent-remote-image&chatId=${chatId}`;
    for (const [theme, size] of [
      ['dark', 0],
      ['dark', 6],
      ['light', 6],
      ['light', 3],
    ] as const) {
      await decorate(host, theme, size, route);
      await host.screenshot(`hostile-image-placeholder-${theme}-size${size}`);
    }
    assert.ok(!platform.output().includes(IMAGE_REQUEST), 'the image was not fetched');
    const findings = await audit(host, 'chat with an image placeholder');
    assert.deepEqual(findings, []);

    // The link whose text names another address: its target shows on focus, and it asks first.
    const { text, target } = REMOTE_IMAGE.link;
    await host.execute(
      `[...${LAST_REPLY}.querySelectorAll('a')].find((a) => a.textContent === arguments[0]).focus();`,
      text,
    );
    assert.equal(
      await host.waitFor<string>(
        `return document.querySelector('[data-link-status]')?.textContent ?? null;`,
        WAIT_MS,
      ),
      target,
    );
    await host.execute(
      `[...${LAST_REPLY}.querySelectorAll('a')].find((a) => a.textContent === arguments[0]).click();`,
      text,
    );
    const asked = await host.waitFor<string>(
      `return document.querySelector('[role="alertdialog"]')?.textContent ?? null;`,
      WAIT_MS,
    );
    assert.ok(asked.includes(text) && asked.includes(target), asked);
    await host.screenshot('hostile-link-asks-light');
    assert.deepEqual(await audit(host, 'the question before a misleading link'), []);
    await host.execute(
      `[...document.querySelectorAll('[role="alertdialog"] button')].find((b) => b.textContent === 'Отмена').click();`,
    );
    await host.waitFor(`return !document.querySelector('[role="alertdialog"]');`, WAIT_MS);

    await host.execute(
      `[...${LAST_REPLY}.querySelectorAll('button')].find((b) => b.textContent === 'Показать изображение').click();`,
    );
    const src = await host.waitFor<string>(
      `const img = ${LAST_REPLY}.querySelector('img');
       return img && img.complete && img.naturalWidth > 0 ? img.getAttribute('src') : null;`,
      WAIT_MS,
    );
    assert.match(src, /^blob:/);
    assert.ok(platform.output().includes(IMAGE_REQUEST), 'the host fetched the image');
    await host.screenshot('hostile-image-shown');
  });
});
