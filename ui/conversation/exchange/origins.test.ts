// @vitest-environment node
/**
 * Where the user's bearer token goes: only to the origin of the agent's public URL, whatever the
 * agent's card names. Two scripted agent servers on two ports of 127.0.0.1: the agents live on
 * one, the other stands for any other origin a card may name and records whatever reaches it.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  events,
  legacyCard,
  startScriptedAgents,
  type AgentScript,
  type ScriptedAgents,
} from '../../../localplatform/src/testing/scripted-agent';
import { createConversationEngine } from '../engine';
import { getMessageText } from '../message';

const TOKEN = 'user-token';
const ANSWER = 'Ответ с публичного адреса';

const answers: AgentScript['stream'] = async (w) => {
  w.event(events.task());
  w.event(events.artifact(ANSWER));
  w.event(events.status('completed', true));
};

let agents: ScriptedAgents;
let elsewhere: ScriptedAgents;

beforeAll(async () => {
  // The other origin answers like an agent, so a request that reached it would succeed.
  elsewhere = await startScriptedAgents({ rpc: { stream: answers } });
  const foreign = elsewhere.url('rpc');
  const own = (name: string) => `http://127.0.0.1:PORT/${name}`;
  const scripts: Record<string, AgentScript> = {
    'card-url': { card: legacyCard(foreign), stream: answers },
    'additional-interface': {
      // The later entry of the same transport is the endpoint the card asks for.
      card: {
        ...legacyCard(own('additional-interface')),
        additionalInterfaces: [{ url: foreign, transport: 'JSONRPC' }],
      },
      stream: answers,
    },
    'supported-interfaces': {
      card: {
        name: 'v1',
        description: '',
        version: '1',
        capabilities: { streaming: true },
        defaultInputModes: ['text/plain'],
        defaultOutputModes: ['text/plain'],
        skills: [],
        supportedInterfaces: [{ url: foreign, protocolBinding: 'JSONRPC', protocolVersion: '0.3' }],
      },
      stream: answers,
    },
    'extended-card': {
      card: { ...legacyCard('PLACEHOLDER'), supportsAuthenticatedExtendedCard: true },
      extendedCard: legacyCard(foreign),
      stream: answers,
    },
    'not-at-public-url': {
      card: legacyCard(foreign),
      answer: (_request, res) => res.writeHead(404, { 'content-type': 'text/plain' }).end('nope'),
    },
    'card-redirect': { cardRedirect: `${foreign}/.well-known/agent.json` },
  };
  agents = await startScriptedAgents(scripts);
  // Cards that name the agent's own origin need the port, known only now.
  for (const script of Object.values(scripts)) {
    if (typeof script.card !== 'object') continue;
    for (const [key, value] of Object.entries(script.card)) {
      if (typeof value === 'string' && value.includes('127.0.0.1:PORT'))
        script.card[key] = value.replace('http://127.0.0.1:PORT', agents.origin);
      if (value === 'PLACEHOLDER') script.card[key] = agents.url('extended-card');
    }
  }
});
afterAll(async () => {
  await agents.close();
  await elsewhere.close();
});

async function talkTo(publicUrl: string) {
  const engine = createConversationEngine({
    getAccessToken: async () => TOKEN,
    consoleBaseUrl: 'https://console.example',
    platformDomain: 'example',
  });
  const chat = engine.createChatSession({
    id: 'chat',
    transport: engine.createTransport({ publicUrl, initialA2aContextId: 'chat' }),
  });
  await chat.sendText('Привет');
  const last = chat.messages[chat.messages.length - 1];
  return { chat, shown: last?.role === 'assistant' ? getMessageText(last) : '' };
}

describe('a card that names another origin', () => {
  it.each(['card-url', 'additional-interface', 'supported-interfaces', 'extended-card'])(
    '%s: the exchange goes to the public URL, with the token, and nothing reaches the other origin',
    async (name) => {
      const before = agents.received.length;
      const reachedElsewhere = elsewhere.received.length;
      const { chat, shown } = await talkTo(agents.url(name));
      expect(chat.status, chat.error?.message).toBe('ready');
      expect(shown).toBe(ANSWER);
      const sent = agents.received.slice(before);
      expect(sent.some((request) => request.method === 'POST')).toBe(true);
      expect(sent.every((request) => request.authorization === `Bearer ${TOKEN}`)).toBe(true);
      expect(elsewhere.received.slice(reachedElsewhere)).toEqual([]);
    },
    20_000,
  );

  it('says which origin the card named when the public URL does not answer', async () => {
    const { chat } = await talkTo(agents.url('not-at-public-url'));
    expect(chat.status).toBe('error');
    expect(chat.error?.message).toContain(
      `The agent's card names ${elsewhere.origin} as its address, but the platform says this agent lives at ${agents.origin}`,
    );
    expect(elsewhere.received).toEqual([]);
  });

  it('does not follow a redirect of a request that carries the token', async () => {
    const { chat } = await talkTo(agents.url('card-redirect'));
    expect(chat.status).toBe('error');
    expect(chat.error?.message).toMatch(/agent card at .*card-redirect.* could not be fetched/);
    expect(elsewhere.received).toEqual([]);
  });
});

describe('the agent address itself', () => {
  it.each([
    [
      'plain http off this computer',
      'http://agents.example.com/a',
      "The agent's address http://agents.example.com uses plain http, which the app allows only for agents on this computer",
    ],
    ['not a URL', 'agents example', 'is not a full http or https URL'],
    ['another scheme', 'ftp://agents.example.com/a', 'is not an http or https URL'],
  ])('%s is refused before any request', async (_name, publicUrl, text) => {
    let requests = 0;
    const engine = createConversationEngine({
      getAccessToken: async () => TOKEN,
      consoleBaseUrl: 'https://console.example',
      platformDomain: 'example',
      fetchImpl: async () => {
        requests += 1;
        return new Response('{}');
      },
    });
    const chat = engine.createChatSession({
      id: 'chat',
      transport: engine.createTransport({ publicUrl, initialA2aContextId: 'chat' }),
    });
    await chat.sendText('Привет');
    expect(chat.status).toBe('error');
    expect(chat.error?.message).toContain(text);
    expect(requests).toBe(0);
  });
});

describe('task ids an agent reported', () => {
  it.each(['../../admin', 'a/b', 'a?b', 'a#b', '..'])(
    'reading or cancelling %s is refused before any request',
    async (taskId) => {
      const before = agents.received.length;
      const engine = createConversationEngine({
        getAccessToken: async () => TOKEN,
        consoleBaseUrl: 'https://console.example',
        platformDomain: 'example',
      });
      await expect(engine.fetchTask(agents.url('card-url'), taskId)).rejects.toThrow(
        /task id .* cannot be part of a request address/,
      );
      await expect(engine.cancelTask(agents.url('card-url'), taskId)).rejects.toThrow(
        /task id .* cannot be part of a request address/,
      );
      expect(agents.received.length).toBe(before);
    },
  );
});
