// @vitest-environment node
/**
 * Tasks that wait for the user, against scripted agents on 127.0.0.1: a question whose stream
 * stays open ends the reply at once and the answer continues the same task in the chat's
 * context; a sign-in whose stream ends re-attaches and finishes in the same reply; a re-attachment
 * the agent refuses leaves the sign-in shown instead of a failure.
 */
import type { ServerResponse } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  events,
  startScriptedAgents,
  type AgentScript,
  type ScriptedAgents,
} from '../../../localplatform/src/testing/scripted-agent';
import { createConversationEngine } from '../engine';
import { getMessageText } from '../message';

interface RpcRequest {
  id: unknown;
  method: string;
  params?: { message?: { taskId?: string; contextId?: string; parts?: unknown[] } };
}

const received: { agent: string; request: RpcRequest }[] = [];
/** Whether the client closed the open question stream before the agent's time was up. */
let openStreamClosedByClient = false;

function sse(res: ServerResponse, request: RpcRequest, results: unknown[], end = true) {
  res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
  for (const result of results)
    res.write(`data: ${JSON.stringify({ jsonrpc: '2.0', id: request.id, result })}\n\n`);
  if (end) res.end();
}

const withText = (state: string, text: string, final: boolean) => ({
  ...events.status(state, final),
  status: {
    state,
    message: {
      kind: 'message',
      messageId: 'q',
      role: 'agent',
      taskId: 'task-1',
      parts: [{ kind: 'text', text }],
    },
  },
});

const SIGN_IN_TEXT = 'Войдите: http://127.0.0.1:9/consent';

function script(
  name: string,
  answer: (request: RpcRequest, res: ServerResponse) => void,
): AgentScript {
  return {
    answer: (request, res) => {
      received.push({ agent: name, request: request as RpcRequest });
      answer(request as RpcRequest, res);
    },
  };
}

const SCRIPTS: Record<string, AgentScript> = {
  'asks-open': script('asks-open', (request, res) => {
    if (request.params?.message?.taskId !== 'task-1') {
      sse(res, request, [events.task(), withText('input-required', 'Город?', false)], false);
      // The stream stays open, as a newer agent may keep it; bounded so the test always ends.
      const timer = setTimeout(() => res.end(), 5000);
      res.on('close', () => {
        if (!res.writableEnded) openStreamClosedByClient = true;
        clearTimeout(timer);
      });
      return;
    }
    sse(res, request, [events.artifact('Погода в Риме'), events.status('completed', true)]);
  }),
  'signs-in': script('signs-in', (request, res) => {
    if (request.method === 'tasks/resubscribe') {
      sse(res, request, [
        events.status('working', false),
        events.artifact('Вошли, встреч нет'),
        events.status('completed', true),
      ]);
      return;
    }
    sse(res, request, [events.task(), withText('auth-required', SIGN_IN_TEXT, true)]);
  }),
  'signs-in-no-reattach': script('signs-in-no-reattach', (request, res) => {
    if (request.method === 'tasks/resubscribe') {
      res.writeHead(200, { 'content-type': 'application/json' }).end(
        JSON.stringify({
          jsonrpc: '2.0',
          id: request.id,
          error: { code: -32004, message: 'Resubscription is not supported' },
        }),
      );
      return;
    }
    sse(res, request, [events.task(), withText('auth-required', SIGN_IN_TEXT, true)]);
  }),
};

let agents: ScriptedAgents;
beforeAll(async () => {
  agents = await startScriptedAgents(SCRIPTS);
});
afterAll(async () => {
  await agents.close();
});

function chatWith(name: string) {
  const engine = createConversationEngine({
    getAccessToken: async () => 'token',
    consoleBaseUrl: 'https://console.example',
    platformDomain: 'example',
  });
  const transport = engine.createTransport({
    publicUrl: agents.url(name),
    initialA2aContextId: `chat-${name}`,
  });
  const chat = engine.createChatSession({ id: `chat-${name}`, transport });
  const last = () => chat.messages[chat.messages.length - 1];
  return { chat, last, engine };
}

describe('a task that waits for the user', () => {
  it('a question on a stream that stays open ends the reply; the answer continues the task', async () => {
    const { chat, last } = chatWith('asks-open');
    await chat.sendText('Какая погода?');
    expect(chat.status).toBe('ready');
    expect(last()?.metadata?.a2a?.waiting).toEqual({
      kind: 'question',
      taskId: 'task-1',
      text: 'Город?',
    });
    await expect.poll(() => openStreamClosedByClient).toBe(true);

    await chat.sendText('Рим');
    expect(chat.status, chat.error?.message).toBe('ready');
    expect(getMessageText(last()!)).toBe('Погода в Риме');
    const answer = received.filter((entry) => entry.agent === 'asks-open')[1]?.request;
    expect(answer?.params?.message).toMatchObject({
      taskId: 'task-1',
      contextId: 'chat-asks-open',
    });
  }, 20_000);

  it('a sign-in whose stream ends re-attaches and the task finishes in the same reply', async () => {
    const { chat, last } = chatWith('signs-in');
    await chat.sendText('Что в календаре?');
    expect(chat.status, chat.error?.message).toBe('ready');
    expect(getMessageText(last()!)).toBe('Вошли, встреч нет');
    expect(last()?.metadata?.a2a?.waiting).toBeNull();
    expect(
      received.filter((entry) => entry.agent === 'signs-in').map((e) => e.request.method),
    ).toEqual(['message/stream', 'tasks/resubscribe']);
  }, 20_000);

  it('a re-attachment the agent refuses leaves the sign-in shown, not a failure', async () => {
    const { chat, last } = chatWith('signs-in-no-reattach');
    await chat.sendText('Что в календаре?');
    expect(chat.status, chat.error?.message).toBe('ready');
    expect(last()?.metadata?.a2a?.waiting).toMatchObject({
      kind: 'sign-in',
      taskId: 'task-1',
      url: 'http://127.0.0.1:9/consent',
    });
  }, 20_000);
});
