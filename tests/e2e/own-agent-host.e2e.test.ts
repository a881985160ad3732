/**
 * The user's own agent in the real desktop host, the README's "Chat with your own agent": an A2A
 * agent listening on a loopback port of its own, added to the local platform with
 * `--external-agent`, answers a chat message, whether its address names 127.0.0.1 or localhost.
 * The page's content-security policy lets agent calls reach the loopback interface on any port,
 * and plain http: nowhere else.
 */
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  events,
  legacyCard,
  startScriptedAgents,
  type AgentScript,
  type ScriptedAgents,
} from '../../localplatform/src/testing/scripted-agent';
import { DesktopUser } from './lib/desktop-user';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 90_000;
const ANSWER = 'Hello from my own agent';

const STREAMING = `!!document.querySelector('button[aria-label="Остановить ответ"]')`;
const LAST_REPLY = `[...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1)`;

describe('the user’s own agent in the host', () => {
  let agents: ScriptedAgents;
  let platform: PlatformProcess;
  let user: DesktopUser;
  let host: HostSession;
  let localhostUrl = '';

  before(async () => {
    const answer: AgentScript['stream'] = async (writer) => {
      writer.event(events.task());
      writer.event(events.artifact(ANSWER));
      writer.event(events.status('completed', true));
    };
    const scripts: Record<string, AgentScript> = {
      mine: { stream: answer },
      local: { stream: answer },
    };
    agents = await startScriptedAgents(scripts);
    // The same agent under the name localhost: its card names the address it is listed under.
    localhostUrl = `http://localhost:${new URL(agents.origin).port}/local`;
    scripts.local!.card = legacyCard(localhostUrl);
    platform = await startPlatform({
      externalAgents: [
        { name: 'My agent', url: agents.url('mine') },
        { name: 'My localhost agent', url: localhostUrl },
      ],
    });
    user = new DesktopUser('own-agent');
    host = await user.start();
    const where = await host.waitFor<string>(
      `return document.querySelector('[data-testid="main-layout"]') ? 'main'
         : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
      WAIT_MS,
    );
    if (where === 'login') await user.signIn(host, WAIT_MS);
  });

  after(async () => {
    // The web engine's helpers may write their caches for a moment after the host has gone.
    await user?.stop();
    await platform?.stop();
    await agents?.close();
    await user?.dispose();
  });

  it('answers a message through the page, at 127.0.0.1 and at localhost', async () => {
    for (const [agentId, name] of [
      ['agent-external-1', 'mine'],
      ['agent-external-2', 'local'],
    ] as const) {
      await host.execute(
        `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
        `/chat?agentId=${agentId}&chatId=`,
      );
      await host.waitFor(
        `const field = document.querySelector('textarea.chat-input-field');
         if (!field || field.readOnly || ${LAST_REPLY}) return false;
         const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
         setter.call(field, 'Привет, мой агент');
         field.dispatchEvent(new Event('input', { bubbles: true }));
         return true;`,
        WAIT_MS,
      );
      await host.waitFor(
        `const button = document.querySelector('button[aria-label="Отправить"]');
         if (!button || button.disabled) return false;
         button.click();
         return true;`,
        WAIT_MS,
      );
      // The exchange's end: the answer, or the error the reply shows instead.
      const shown = await host.waitFor<string>(
        `const text = ${LAST_REPLY}?.textContent ?? '';
         return !${STREAMING} && text !== '' ? text : null;`,
        2 * WAIT_MS,
      );
      assert.ok(shown.includes(ANSWER), `${name}: the reply reads "${shown}"`);
      const calls = agents.received.filter((request) => request.url.startsWith(`/${name}`));
      assert.ok(
        calls.some((request) => request.method === 'GET' && request.url.includes('/.well-known/')),
        `${name}: the card was fetched (${JSON.stringify(agents.received)})`,
      );
      assert.ok(
        calls.some((request) => request.method === 'POST'),
        `${name}: the message was sent (${JSON.stringify(agents.received)})`,
      );
    }
  });

  it('refuses plain http: anywhere but the loopback interface', async () => {
    const port = new URL(agents.origin).port;
    const outcome = await host.executeAsync<{ refused: string[]; reached: string[] }>(
      `const [urls, done] = arguments;
       const refused = [];
       document.addEventListener('securitypolicyviolation', (event) => refused.push(event.blockedURI));
       (async () => {
         const reached = [];
         for (const url of urls) {
           try {
             await fetch(url, { cache: 'no-store' });
             reached.push(url);
           } catch {}
         }
         await new Promise((resolve) => setTimeout(resolve, 200));
         return { refused, reached };
       })().then(done);`,
      [
        `http://127.0.0.1:${port}/mine/.well-known/agent.json`,
        `http://localhost:${port}/mine/.well-known/agent.json`,
        `http://127.0.0.2:${port}/mine/.well-known/agent.json`,
        `http://[::1]:${port}/mine/.well-known/agent.json`,
        `http://agents.example.test:${port}/mine/.well-known/agent.json`,
        `http://127.0.0.1.example.test/`,
      ],
    );
    assert.deepEqual(outcome.reached, [
      `http://127.0.0.1:${port}/mine/.well-known/agent.json`,
      `http://localhost:${port}/mine/.well-known/agent.json`,
    ]);
    const refusedHosts = outcome.refused.map((url) => new URL(url).hostname).sort();
    assert.deepEqual(refusedHosts, [
      '127.0.0.1.example.test',
      '127.0.0.2',
      '[::1]',
      'agents.example.test',
    ]);
  });
});
