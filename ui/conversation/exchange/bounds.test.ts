// @vitest-environment node
/**
 * Agents that flood or go silent, through the real A2A client: a reply keeps at most a fixed amount
 * of text, steps and parts and then ends cut short with its stream cancelled; a file's bytes are
 * not kept with the reply; an exchange that hears nothing for the idle limit ends as "the agent is
 * not responding" with what it showed, and the chat can re-attach to the task afterwards.
 */
import type { ServerResponse } from 'node:http';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  events,
  startScriptedAgents,
  type AgentScript,
  type ScriptedAgents,
  type StreamWriter,
} from '../../../localplatform/src/testing/scripted-agent';
import { createConversationEngine } from '../engine';
import { getMessageText, type ChatMessage } from '../message';
import {
  AGENT_CALL_TIMEOUT_MS,
  AGENT_SILENT,
  MAX_REPLY_PARTS,
  MAX_REPLY_STEPS,
  MAX_REPLY_TEXT,
  REPLY_CUT_SHORT,
} from './limits';

const MiB = 1024 * 1024;
/** Whether the client had closed the flooding stream when the agent looked, per agent. */
const goneAfterFlood: Record<string, boolean> = {};

/** Sends `events`, then, if the client is still there, goes on a while and notes when it left. */
function flood(name: string, results: (i: number) => unknown, count: number): AgentScript {
  return {
    stream: async (w: StreamWriter) => {
      w.event(events.task());
      for (let i = 0; i < count && !w.gone(); i++) {
        w.event(results(i));
        if (i % 50 === 0) await w.pause(0);
      }
      // The client has what it keeps; it should hang up rather than read on.
      for (let i = 0; i < 40 && !w.gone(); i++) await w.pause(25);
      goneAfterFlood[name] = w.gone();
      if (!w.gone()) w.event(events.status('completed', true));
    },
  };
}

const step = (i: number) => ({
  kind: 'status-update',
  taskId: 'task-1',
  contextId: 'ctx',
  status: {
    state: 'working',
    message: {
      kind: 'message',
      role: 'agent',
      messageId: `m${i}`,
      parts: [{ kind: 'data', data: { id: `call-${i}`, name: 'tool', arguments: { i } } }],
    },
  },
  final: false,
});

const artifact = (id: string, text: string) => ({
  kind: 'artifact-update',
  taskId: 'task-1',
  contextId: 'ctx',
  artifact: { artifactId: id, parts: [{ kind: 'text', text }] },
});

/** A script that ends normally after `results`. */
function exactly(results: unknown[]): AgentScript {
  return {
    stream: async (w) => {
      w.event(events.task());
      for (const result of results) w.event(result);
      w.event(events.status('completed', true));
    },
  };
}

function sse(res: ServerResponse, id: unknown, results: unknown[]) {
  res.writeHead(200, { 'content-type': 'text/event-stream' });
  for (const result of results)
    res.write(`data: ${JSON.stringify({ jsonrpc: '2.0', id, result })}\n\n`);
}

let agents: ScriptedAgents;

beforeAll(async () => {
  agents = await startScriptedAgents({
    // Pieces of 1 MiB each (the A2A client reads no event over 4 MiB): the fifth passes the limit.
    'text-flood': flood('text-flood', (i) => artifact('answer', String(i % 10).repeat(MiB)), 12),
    'text-at-limit': exactly(
      Array.from({ length: MAX_REPLY_TEXT / MiB }, (_, i) =>
        artifact('answer', String(i).repeat(MiB)),
      ),
    ),
    'step-flood': flood('step-flood', step, MAX_REPLY_STEPS + 500),
    'steps-at-limit': exactly(Array.from({ length: MAX_REPLY_STEPS }, (_, i) => step(i))),
    'part-flood': flood('part-flood', (i) => artifact(`a${i}`, ''), MAX_REPLY_PARTS + 500),
    'file-bytes': exactly([
      {
        kind: 'task',
        id: 'task-1',
        contextId: 'ctx',
        status: {
          state: 'working',
          message: {
            kind: 'message',
            role: 'agent',
            messageId: 'f',
            parts: [
              { kind: 'text', text: 'Отчёт во вложении', metadata: { adk_thought: false } },
              {
                kind: 'file',
                file: { name: 'report.pdf', mimeType: 'application/pdf', bytes: 'JVBERi0xLjQK' },
              },
            ],
          },
        },
      },
    ]),
    silent: {
      answer: (request, res) => {
        // A task read that is never answered.
        if (request.method === 'tasks/get') return;
        if (request.method === 'tasks/resubscribe') {
          sse(res, request.id, [
            { kind: 'task', id: 'task-1', contextId: 'ctx', status: { state: 'working' } },
            artifact('answer', 'Часть ответа, и его конец.'),
            { ...events.status('completed', true) },
          ]);
          res.end();
          return;
        }
        // The first part, then nothing: the connection stays open and silent.
        sse(res, request.id, [events.task(), artifact('answer', 'Часть ответа')]);
        setTimeout(() => res.end(), 3000);
      },
    },
  });
});
afterAll(async () => {
  await agents.close();
});

function chatWith(name: string, options: { idleMs?: number; resumeTaskId?: string } = {}) {
  const engine = createConversationEngine({
    getAccessToken: async () => 'token',
    consoleBaseUrl: 'https://console.example',
    platformDomain: 'example',
    streamIdleTimeoutMs: options.idleMs,
  });
  return engine.createChatSession({
    id: `chat-${name}`,
    transport: engine.createTransport({
      publicUrl: agents.url(name),
      initialA2aContextId: `chat-${name}`,
      getResumeA2aTaskId: () => options.resumeTaskId,
    }),
  });
}

const reply = (messages: readonly ChatMessage[]) => messages[messages.length - 1]!;

describe('a reply past the limits', () => {
  it.each([
    ['text-flood', (m: ChatMessage) => getMessageText(m).length, MAX_REPLY_TEXT],
    ['step-flood', (m: ChatMessage) => m.metadata?.a2a?.reasoningSteps?.length, MAX_REPLY_STEPS],
    ['part-flood', (m: ChatMessage) => m.metadata?.a2a?.artifacts, undefined],
  ])(
    '%s keeps what fits, ends cut short and hangs up on the agent',
    async (name, kept, expected) => {
      const chat = chatWith(name);
      await chat.sendText('Привет');
      expect(chat.status).toBe('error');
      expect(chat.error?.message).toBe(REPLY_CUT_SHORT);
      expect(kept(reply(chat.messages))).toBe(expected);
      await expect.poll(() => goneAfterFlood[name], { timeout: 5000 }).toBe(true);
    },
    30_000,
  );

  it.each([
    ['text-at-limit', (m: ChatMessage) => getMessageText(m).length, MAX_REPLY_TEXT],
    [
      'steps-at-limit',
      (m: ChatMessage) => m.metadata?.a2a?.reasoningSteps?.length,
      MAX_REPLY_STEPS,
    ],
  ])(
    '%s is whole',
    async (name, kept, expected) => {
      const chat = chatWith(name);
      await chat.sendText('Привет');
      expect(chat.status, chat.error?.message).toBe('ready');
      expect(kept(reply(chat.messages))).toBe(expected);
    },
    30_000,
  );

  it('keeps a file the agent sent by its name, type and size, never its bytes', async () => {
    const chat = chatWith('file-bytes');
    await chat.sendText('Пришли отчёт');
    expect(chat.status, chat.error?.message).toBe('ready');
    const metadata = reply(chat.messages).metadata;
    expect(metadata?.a2a?.parts).toContainEqual({
      kind: 'file',
      file: { name: 'report.pdf', mimeType: 'application/pdf', size: 9 },
    });
    expect(JSON.stringify(chat.messages)).not.toContain('JVBERi0xLjQK');
  });
});

describe('an agent that goes silent', () => {
  it('ends as not responding with what it showed, and the chat can re-attach afterwards', async () => {
    const chat = chatWith('silent', { idleMs: 300, resumeTaskId: 'task-1' });
    await chat.sendText('Привет');
    expect(chat.status).toBe('error');
    expect(chat.error?.message).toBe(AGENT_SILENT);
    expect(getMessageText(reply(chat.messages))).toBe('Часть ответа');

    await chat.resumeStream();
    expect(chat.status, chat.error?.message).toBe('ready');
    expect(getMessageText(reply(chat.messages))).toContain('и его конец.');
  });

  it('is not cut off while events keep coming within the limit', async () => {
    const chat = chatWith('silent', { idleMs: 10_000 });
    const sent = chat.sendText('Привет');
    // The agent pauses 3 s, well within the limit, and then ends the stream without a final
    // state: the exchange reports that, not silence.
    await sent;
    expect(chat.error?.message).not.toBe(AGENT_SILENT);
  }, 20_000);
});

describe('a call that is not a stream', () => {
  it('ends as not responding when the agent does not answer in time', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const engine = createConversationEngine({
        getAccessToken: async () => 'token',
        consoleBaseUrl: 'https://console.example',
        platformDomain: 'example',
      });
      let outcome: unknown = 'pending';
      const read = engine.fetchTask(agents.url('silent'), 'task-1').then(
        () => (outcome = 'answered'),
        (error: Error) => (outcome = error.message),
      );
      // The card comes at once; the read itself waits.
      await expect.poll(() => agents.received.some((r) => r.method === 'POST')).toBe(true);
      await vi.advanceTimersByTimeAsync(AGENT_CALL_TIMEOUT_MS - 1000);
      expect(outcome).toBe('pending');
      await vi.advanceTimersByTimeAsync(1000);
      await read;
      expect(outcome).toBe(AGENT_SILENT);
    } finally {
      vi.useRealTimers();
    }
  });
});
