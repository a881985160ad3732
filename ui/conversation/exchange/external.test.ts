// @vitest-environment node
/** An agent of the developer's own, added to the local platform with `--external-agent`. */
import { afterAll, beforeAll, expect, it } from 'vitest';
import { signIn, startTestPlatform } from '../../../localplatform/src/test-support';
import type { RunningPlatform } from '../../../localplatform/src/server';
import {
  events,
  startScriptedAgents,
  type ScriptedAgents,
} from '../../../localplatform/src/testing/scripted-agent';
import { createConversationEngine } from '../engine';
import { getMessageText } from '../message';

let agents: ScriptedAgents;
let platform: RunningPlatform;
let token: string;

beforeAll(async () => {
  agents = await startScriptedAgents({
    mine: {
      stream: async (w) => {
        w.event(events.task());
        w.event(events.artifact('Hello from my own agent'));
        w.event(events.status('completed', true));
      },
    },
  });
  platform = await startTestPlatform({
    externalAgents: [{ name: 'My agent', url: agents.url('mine') }],
  });
  token = (await signIn(platform)).access_token;
}, 60_000);
afterAll(async () => {
  await platform.close();
  await agents.close();
});

it('lists the external agent as running at its own URL, and the app chats with it', async () => {
  const response = await fetch(
    `${platform.baseUrl}/u-api/ai-agents/v1/proj-demo/agents?offset=0&limit=50`,
    { headers: { authorization: `Bearer ${token}` } },
  );
  const listed = (await response.json()) as {
    data: { name: string; status: string; publicUrl: string }[];
  };
  const mine = listed.data.find((agent) => agent.name === 'My agent');
  expect(mine).toMatchObject({ status: 'AGENT_STATUS_RUNNING', publicUrl: agents.url('mine') });

  const engine = createConversationEngine({
    getAccessToken: async () => token,
    consoleBaseUrl: platform.baseUrl,
    platformDomain: 'agents.local.miravel.test',
  });
  const chat = engine.createChatSession({
    id: 'chat-mine',
    transport: engine.createTransport({
      publicUrl: mine!.publicUrl,
      initialA2aContextId: 'chat-mine',
    }),
  });
  await chat.sendText('Привет');
  expect(chat.status, chat.error?.message).toBe('ready');
  expect(getMessageText(chat.messages[1]!)).toBe('Hello from my own agent');
}, 30_000);
