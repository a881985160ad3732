// @vitest-environment node
/**
 * Agents that misbehave: every fault ends the exchange with a readable error on the reply and the
 * status "error", keeps the text already shown, and leaves no promise rejected unhandled.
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

const PARTIAL = 'Первая половина ответа';

const SCRIPTS: Record<string, AgentScript> = {
  'card-missing': { card: 'missing' },
  'card-html': { card: 'html' },
  'card-grpc': { card: { ...legacyCard('http://127.0.0.1:1/x'), preferredTransport: 'GRPC' } },
  unauthorized: {
    answer: (_request, res) =>
      res.writeHead(401, { 'content-type': 'application/json' }).end('{"error":"invalid_token"}'),
  },
  'server-error': {
    answer: (_request, res) => res.writeHead(500, { 'content-type': 'text/plain' }).end('boom'),
  },
  'garbage-lines': {
    stream: async (w) => {
      w.event(events.task());
      w.raw('this is not an event line\n: a comment\nretry: x\n\n');
      w.event(events.artifact(PARTIAL));
      w.raw('garbage\n\n');
    },
  },
  'not-json': {
    stream: async (w) => {
      w.event(events.task());
      w.event(events.artifact(PARTIAL));
      w.raw('data: {this is not json}\n\n');
    },
  },
  truncated: {
    stream: async (w) => {
      w.event(events.task());
      w.event(events.artifact(PARTIAL));
      w.raw('data: {"jsonrpc":"2.0","id":1,"result":{"kind":"status-upd');
    },
  },
  'unknown-kind': {
    stream: async (w) => {
      w.event(events.task());
      w.event(events.artifact(PARTIAL));
      w.event({ kind: 'telemetry-ping', taskId: 'task-1' });
    },
  },
  'no-closing-event': {
    stream: async (w) => {
      w.event(events.task());
      w.event(events.artifact(PARTIAL));
      w.event(events.status('working', false));
    },
  },
  dropped: {
    stream: async (w) => {
      w.event(events.task());
      w.event(events.artifact(PARTIAL));
      await w.pause(50);
      w.drop();
    },
  },
  'closes-properly': {
    stream: async (w) => {
      w.event(events.task());
      w.raw(': keep-alive comment\n\n');
      w.event(events.artifact(PARTIAL));
      w.event(events.status('completed', true));
    },
  },
};

let agents: ScriptedAgents;
const unhandled: unknown[] = [];
const onUnhandled = (reason: unknown) => unhandled.push(reason);

beforeAll(async () => {
  agents = await startScriptedAgents(SCRIPTS);
  process.on('unhandledRejection', onUnhandled);
});
afterAll(async () => {
  process.off('unhandledRejection', onUnhandled);
  await agents.close();
});

async function talkTo(name: string) {
  const engine = createConversationEngine({
    getAccessToken: async () => 'token',
    consoleBaseUrl: 'https://console.example',
    platformDomain: 'example',
  });
  const transport = engine.createTransport({
    publicUrl: agents.url(name),
    initialA2aContextId: `chat-${name}`,
  });
  const finished: { isError: boolean }[] = [];
  const chat = engine.createChatSession({
    id: `chat-${name}`,
    transport,
    onFinish: (event) => finished.push({ isError: event.isError }),
  });
  await chat.sendText('Привет');
  const last = chat.messages[chat.messages.length - 1];
  return {
    chat,
    finished,
    shown: last?.role === 'assistant' ? getMessageText(last) : '',
  };
}

describe('faults of agents', () => {
  it.each([
    [
      'card-missing',
      /agent card request to .*\/card-missing\/\.well-known\/agent\.json failed with status 404/,
      '',
    ],
    ['card-html', /agent card at .*card-html.* is not JSON/, ''],
    ['card-grpc', /No compatible transport found: the agent offers GRPC/, ''],
    [
      'unauthorized',
      /^The agent answered HTTP 401 Unauthorized: the agent did not accept the sign-in/,
      '',
    ],
    ['server-error', /500 Internal Server Error\. Response: boom/, ''],
    ['garbage-lines', /ended before the answer was complete/, PARTIAL],
    ['not-json', /^The agent sent data that could not be read: .*not json/, PARTIAL],
    ['truncated', /ended before the answer was complete/, PARTIAL],
    ['unknown-kind', /^The agent sent data that could not be read: .*telemetry-ping/, PARTIAL],
    ['no-closing-event', /ended before the answer was complete/, PARTIAL],
    ['dropped', /^The connection to the agent failed/, PARTIAL],
  ])(
    '%s',
    async (name, errorText, shown) => {
      const result = await talkTo(name);
      expect(result.chat.status).toBe('error');
      expect(result.chat.error?.message).toMatch(errorText);
      expect(result.shown).toBe(shown);
      expect(result.finished).toEqual([{ isError: true }]);
    },
    20_000,
  );

  it('reads through comment lines to a complete answer', async () => {
    const result = await talkTo('closes-properly');
    expect(result.chat.status, result.chat.error?.message).toBe('ready');
    expect(result.shown).toBe(PARTIAL);
  });

  it('left no rejection unhandled', () => {
    expect(unhandled).toEqual([]);
  });
});
