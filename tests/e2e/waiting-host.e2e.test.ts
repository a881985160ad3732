/**
 * Agents that wait for the user, in the real desktop host against the local platform's demo
 * agents: the question agent's task goes on under the same task id after a typed answer and after
 * a filled form (first sent empty, which the form refuses with its field errors), the sign-in
 * agent's task finishes once its consent page is accepted in the "system browser" without a new
 * message, and a refusal reads as the agent's answer. The question card and the form are checked
 * with axe-core and photographed in both themes (build/screenshots).
 */
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { audit } from './lib/axe';
import { DesktopUser } from './lib/desktop-user';
import { typeIntoChatInput } from './lib/chat-input';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 90_000;

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;
let session: HostSession | undefined;

before(async () => {
  user = new DesktopUser('waiting');
  platform = await startPlatform();
  session = await user.start();
  const where = await session.waitFor<string>(
    `return document.querySelector('[data-testid="main-layout"]') ? 'main'
       : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
    WAIT_MS,
  );
  if (where === 'login') await user.signIn(session, WAIT_MS);
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

const host = () => session!;

async function visit(route: string): Promise<void> {
  await host().execute(
    `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
    route,
  );
}

async function openChat(agentId: string, chatId = ''): Promise<void> {
  await visit(`/chat?agentId=${agentId}&chatId=${chatId}`);
  await host().waitFor(
    `return new URLSearchParams(location.search).get('chatId') === ${JSON.stringify(chatId)} &&
       !!document.querySelector('textarea.chat-input-field');`,
    WAIT_MS,
  );
}

const typeText = (text: string) => typeIntoChatInput(host(), text, WAIT_MS);

/** Clicks the enabled button whose accessible name or text is `label`. */
const clickButton = (label: string, within = 'document') =>
  host().waitFor(
    `const scope = ${within === 'document' ? 'document' : `document.querySelector(${JSON.stringify(within)})`};
     const button = scope && [...scope.querySelectorAll('button')].find(
       (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(label)});
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    WAIT_MS,
  );

async function sendInNewChat(agentId: string, text: string): Promise<string> {
  await openChat(agentId);
  await typeText(text);
  await clickButton('Отправить');
  return host().waitFor<string>(
    `return new URLSearchParams(location.search).get('chatId') || '';`,
    WAIT_MS,
  );
}

const STREAMING = `!!document.querySelector('button[aria-label="Остановить ответ"]')`;
const LAST_REPLY = `[...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1)`;
const CARD = `${LAST_REPLY}?.querySelector('[data-waiting-card]')`;

/** Waits for the last reply's card of `kind` holding `text`; returns its task id. */
const waitForCard = (kind: 'question' | 'sign-in', text: string, running = false) =>
  host().waitFor<string>(
    `const card = ${CARD};
     if (!card || card.getAttribute('data-waiting-card') !== '${kind}') return '';
     if (!card.textContent.includes(${JSON.stringify(text)})) return '';
     if (${running ? '' : '!'}${STREAMING} === false) return '';
     return card.getAttribute('data-task-id') || '';`,
    2 * WAIT_MS,
  );

const waitForAnswer = (expected: string) =>
  host().waitFor(
    `return !${STREAMING} && (${LAST_REPLY}?.textContent ?? '').includes(${JSON.stringify(expected)});`,
    2 * WAIT_MS,
  );

async function decorate(theme: 'light' | 'dark'): Promise<void> {
  await visit('/settings/decoration');
  await host().waitFor(
    `return !!document.querySelector('[data-testid="decoration-screen"]');`,
    WAIT_MS,
  );
  await host().execute(
    `const auto = document.querySelector('button[name="theme-auto"]');
     if (auto?.getAttribute('aria-checked') === 'true') auto.click();
     document.querySelector('button[name="theme-' + arguments[0] + '"]').click();`,
    theme,
  );
  await host().waitFor(
    `return document.body.getAttribute('data-theme') === ${JSON.stringify(theme)};`,
  );
}

/** Shows the chat in both themes: a screenshot and an axe-core run of each, back in light. */
async function inBothThemes(agentId: string, chatId: string, ready: string, name: string) {
  for (const theme of ['dark', 'light'] as const) {
    await decorate(theme);
    await openChat(agentId, chatId);
    await host().waitFor(`return ${ready};`, WAIT_MS);
    // Fades come to rest, so colours are measured as they stay.
    await new Promise((done) => setTimeout(done, 1_500));
    await host().screenshot(`${name}-${theme}`);
    assert.deepEqual(await audit(host(), `${name} (${theme})`), []);
  }
}

/** Sets a form control's value as typing or choosing does (React sees the event). */
const fill = (label: string, value: string) =>
  host().waitFor(
    `const form = ${CARD}?.querySelector('form');
     const label = form && [...form.querySelectorAll('label')].find(
       (l) => l.textContent.replace(' *', '').trim() === ${JSON.stringify(label)});
     const control = label && document.getElementById(label.htmlFor);
     if (!control) return false;
     const proto = control instanceof HTMLSelectElement ? HTMLSelectElement.prototype
       : control instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
     Object.getOwnPropertyDescriptor(proto, 'value').set.call(control, ${JSON.stringify(value)});
     control.dispatchEvent(new Event(control instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
     return true;`,
    WAIT_MS,
  );

describe('agents that wait for the user, in the desktop host', () => {
  it('continues the question agent’s task after a typed answer and after a filled form', async () => {
    const chatId = await sendInNewChat('agent-asker', 'Забронируй встречу');
    const asked = await waitForCard('question', 'В каком городе провести встречу?');
    assert.notEqual(asked, '');
    assert.equal(
      await host().execute(
        `return document.querySelector('textarea.chat-input-field').placeholder;`,
      ),
      'Ответ на вопрос агента',
    );
    await inBothThemes('agent-asker', chatId, `!!${CARD}`, 'waiting-question');

    await typeText('Казань');
    await clickButton('Отправить');
    const formTask = await waitForCard('question', 'Город: Казань');
    assert.equal(formTask, asked, 'the answer continued the same task');
    await host().waitFor(`return !!${CARD}?.querySelector('form');`, WAIT_MS);

    await inBothThemes('agent-asker', chatId, `!!${CARD}?.querySelector('form')`, 'waiting-form');

    // Sent empty, the form names what is missing and sends nothing.
    await clickButton('Отправить ответ', '[data-waiting-card] form');
    await host().waitFor(
      `return ${CARD}.querySelectorAll('[aria-invalid="true"]').length === 2 &&
         ${CARD}.textContent.includes('Заполните это поле');`,
      WAIT_MS,
    );
    assert.equal(
      await host().execute<number>(
        `return document.querySelectorAll('[data-chat-message-root][data-role="user"]').length;`,
      ),
      2,
    );
    // The first field in error has the focus.
    assert.equal(
      await host().execute(`return document.activeElement?.getAttribute('data-field');`),
      'guests',
    );
    await new Promise((done) => setTimeout(done, 1_000));
    await host().screenshot('waiting-form-errors-light');
    assert.deepEqual(await audit(host(), 'waiting-form-errors (light)'), []);

    await fill('Сколько гостей', '4');
    await fill('Формат', 'Онлайн');
    await clickButton('Отправить ответ', '[data-waiting-card] form');
    await waitForAnswer('Готово: забронировано «Онлайн» на 4 гостей.');
    assert.equal(await host().execute(`return !!${CARD};`), false);
  });

  it('finishes the sign-in agent’s task once its consent page is accepted, without a new message', async () => {
    await sendInNewChat('agent-signer', 'Что у меня в календаре?');
    // The card shows while the task's stream stays open.
    await waitForCard('sign-in', 'разрешите агенту доступ к календарю', true);
    await clickButton('Открыть в браузере');
    await waitForAnswer('В календаре на сегодня две встречи');
    assert.equal(await host().execute(`return !!${CARD};`), false);
    assert.equal(
      await host().execute<number>(
        `return document.querySelectorAll('[data-chat-message-root][data-role="user"]').length;`,
      ),
      1,
    );
    assert.match(user!.browserLog(), /consent at .*\/consent\/\S+ answered HTTP 200/);
  });

  it('shows a refusal as the agent’s answer, not as a failure', async () => {
    await sendInNewChat('agent-refuser', 'Переведи деньги');
    await waitForAnswer('перевод денег вне моих полномочий');
    const row = await host().execute<{ note: string; alerts: number }>(
      `const row = ${LAST_REPLY};
       return { note: row.querySelector('[role="note"]')?.textContent ?? '',
                alerts: row.querySelectorAll('[role="alert"]').length };`,
    );
    assert.deepEqual(row, { note: 'Агент отказался выполнять задачу', alerts: 0 });
  });
});
