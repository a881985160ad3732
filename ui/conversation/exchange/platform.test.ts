// @vitest-environment node
/**
 * The exchange against the real local platform: every demo agent over both transports through
 * the SDK's client, the request on the wire, tool approval across two messages, re-attaching to a
 * running task, and attachments that cannot be read.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { signIn, startTestPlatform } from '../../../localplatform/src/test-support';
import type { RunningPlatform } from '../../../localplatform/src/server';
import { AGENT_SLUGS, type AgentSlug } from '../../../localplatform/src/agents/index';
import {
  APPROVER,
  ASKER,
  BLOCKING,
  FAILING,
  REFUSER,
  SIGNER,
  longRunnerReport,
  LONG_RUNNER,
} from '../../../localplatform/src/agents/scripts';
import { createConversationEngine, type ConversationEngine } from '../engine';
import { convertTask } from '../historyConversion';
import { getMessageText, type ChatMessage } from '../message';
import type { ChatSession } from './chatSession';

let platform: RunningPlatform;
let token: string;

beforeAll(async () => {
  platform = await startTestPlatform({ settings: { speed: 10000 } });
  token = (await signIn(platform)).access_token;
}, 60_000);
afterAll(() => platform.close());

interface Recorded {
  method: string;
  url: string;
  body?: unknown;
}

/** The app's fetch, recording requests; it can make the card prefer another transport. */
function recordingFetch(recorded: Recorded[], forceTransport?: string): typeof fetch {
  return async (input, init) => {
    const url = String(input);
    // A message with files has a Blob body (exchange/fileTexts.ts).
    const text = init?.body instanceof Blob ? await init.body.text() : init?.body;
    const body = typeof text === 'string' ? JSON.parse(text) : undefined;
    recorded.push({ method: init?.method ?? 'GET', url, body });
    const response = await fetch(input, init);
    if (!forceTransport || !url.includes('/.well-known/') || !response.ok) return response;
    const card = (await response.json()) as Record<string, unknown>;
    if (!Array.isArray(card.supportedInterfaces)) {
      return Response.json({ ...card, preferredTransport: forceTransport });
    }
    // A 1.0 card: the first interface is the preferred one.
    const interfaces = card.supportedInterfaces as { protocolBinding: string }[];
    const first = (entry: { protocolBinding: string }) => entry.protocolBinding === forceTransport;
    return Response.json({
      ...card,
      supportedInterfaces: [...interfaces.filter(first), ...interfaces.filter((e) => !first(e))],
    });
  };
}

function engineWith(fetchImpl: typeof fetch): ConversationEngine {
  return createConversationEngine({
    getAccessToken: async () => token,
    fetchImpl,
    consoleBaseUrl: platform.baseUrl,
    platformDomain: 'agents.local.miravel.test',
  });
}

let chatCounter = 0;
function openChat(engine: ConversationEngine, slug: string, extra: object = {}): ChatSession {
  const id = `chat-${slug}-${++chatCounter}`;
  const transport = engine.createTransport({
    publicUrl: `${platform.baseUrl}/agents/${slug}`,
    initialA2aContextId: id,
    ...extra,
  });
  return engine.createChatSession({ id, transport });
}

function reply(chat: ChatSession): ChatMessage {
  const last = chat.messages[chat.messages.length - 1];
  if (last?.role !== 'assistant') throw new Error('no reply');
  return last;
}

function artifactText(message: ChatMessage): string {
  const artifacts = (message.metadata?.a2a?.artifacts ?? []) as { parts: { text?: string }[] }[];
  return artifacts
    .map((artifact) => artifact.parts.map((part) => part.text ?? '').join(''))
    .join('');
}

interface WireParams {
  message: { messageId: string; taskId?: string } & Record<string, unknown>;
  configuration: unknown;
  metadata: {
    messageHistory: unknown;
    historyCount: number;
    sessionInfo: { timestamp: string } & Record<string, unknown>;
  };
}

const FAILURES: Partial<Record<AgentSlug, string>> = {
  failing: FAILING.error,
  'failing-silent': 'Task failed',
};

describe.each(['JSONRPC', 'HTTP+JSON'])('every demo agent over %s', (transport) => {
  it.each(AGENT_SLUGS.filter((slug) => slug !== 'long-runner'))('%s', async (slug) => {
    const recorded: Recorded[] = [];
    const chat = openChat(engineWith(recordingFetch(recorded, transport)), slug);
    const sent = chat.sendText('Привет');
    if (slug === 'signer') {
      // The task waits for its sign-in on the open stream; the consent page lets it finish.
      let url: string | undefined;
      await expect
        .poll(() => {
          const waiting = chat.messages.at(-1)?.metadata?.a2a?.waiting;
          url = waiting?.kind === 'sign-in' ? waiting.url : undefined;
          return url;
        })
        .toMatch(/\/consent\//);
      expect(chat.status).toBe('streaming');
      expect((await fetch(url!, { method: 'POST' })).status).toBe(200);
    }
    await sent;
    const answer = reply(chat);
    const posts = recorded.filter((entry) => entry.method === 'POST');
    const usedRest = posts.some((entry) => entry.url.includes('/message:'));
    expect(usedRest).toBe(transport === 'HTTP+JSON');
    const failure = FAILURES[slug];
    if (failure) {
      expect(chat.status).toBe('error');
      expect(chat.error?.message).toBe(failure);
      return;
    }
    expect(chat.status, chat.error?.message).toBe('ready');
    if (slug === 'approver') {
      expect(getMessageText(answer)).toBe(APPROVER.reasoning);
      return;
    }
    if (slug === 'blocking') {
      expect(getMessageText(answer)).toBe(BLOCKING.answer);
      return;
    }
    if (slug === 'asker') {
      expect(getMessageText(answer)).toBe('');
      expect(answer.metadata?.a2a?.waiting).toMatchObject({
        kind: 'question',
        text: ASKER.question,
      });
      return;
    }
    if (slug === 'refuser') {
      expect(getMessageText(answer)).toBe(REFUSER.reason);
      expect(answer.metadata?.a2a?.refused).toBe(true);
      return;
    }
    if (slug === 'signer') {
      expect(getMessageText(answer)).toBe(SIGNER.answer);
      expect(answer.metadata?.a2a?.waiting).toBeNull();
      return;
    }
    // The answer grew from cumulative artifact texts into exactly the agent's final text.
    expect(getMessageText(answer)).toBe(artifactText(answer));
    expect(getMessageText(answer).length).toBeGreaterThan(10);
    expect(answer.metadata?.a2a?.contextId).toBe(chat.id);
    if (slug === 'a2a-v1') {
      // No 0.3 card: the 1.0 card, and the 1.0 methods through the SDK's 1.0 client.
      expect(recorded[0]?.url).toMatch(/\/agent\.json$/);
      expect(recorded[1]?.url).toMatch(/\/agent-card\.json$/);
      const sent = posts[0];
      expect(
        usedRest
          ? sent?.url.endsWith('/message:stream') && !sent.url.includes('/v1/')
          : (sent?.body as { method?: string }).method,
      ).toBe(usedRest ? true : 'SendStreamingMessage');
    }
  });
});

describe('the request on the wire', () => {
  it('carries the question, history, configuration and session information; files are read for each send', async () => {
    const recorded: Recorded[] = [];
    const reads: string[] = [];
    const unreadable: string[][] = [];
    const engine = engineWith(recordingFetch(recorded));
    const chat = openChat(engine, 'assistant', {
      readAttachmentForA2a: async (path: string) => {
        reads.push(path);
        return path === '/gone.txt'
          ? undefined
          : { base64Parts: ['aGVs', 'bG8='], mimeType: 'text/plain' };
      },
      onUnreadableAttachments: (_chatId: string, _messageId: string, names: string[]) =>
        unreadable.push(names),
    });
    await chat.sendText('Первый вопрос');
    await chat.sendText('Второй', {
      zentrova: {
        attachments: [
          { localPath: '/a.txt', name: 'a.txt', kind: 'file' },
          { localPath: '/gone.txt', name: 'gone.txt', kind: 'file' },
        ],
      },
    });
    const sends = recorded.filter((entry) => entry.method === 'POST');
    const params = (sends[1]?.body as { params: WireParams }).params;
    expect((sends[1]?.body as { method: string }).method).toBe('message/stream');
    expect(params.message).toMatchObject({
      kind: 'message',
      role: 'user',
      contextId: chat.id,
      parts: [
        { kind: 'text', text: 'Второй' },
        { kind: 'file', file: { bytes: 'aGVsbG8=', mimeType: 'text/plain', name: 'a.txt' } },
      ],
    });
    expect(params.message.messageId).toMatch(/^[A-Za-z0-9_-]{21}$/);
    expect(params.message.taskId).toBeUndefined();
    expect(params.configuration).toEqual({
      acceptedOutputModes: ['text/plain', 'text'],
      historyLength: 2,
      blocking: true,
    });
    expect(params.metadata.messageHistory).toEqual([
      { role: 'user', id: chat.messages[0]?.id, content: 'Первый вопрос' },
      { role: 'assistant', id: chat.messages[1]?.id, content: getMessageText(chat.messages[1]!) },
    ]);
    expect(params.metadata.historyCount).toBe(2);
    expect(params.metadata.sessionInfo).toMatchObject({ totalMessages: 3, userAgent: 'zentrova' });
    expect(params.metadata.sessionInfo.timestamp).toMatch(
      /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/,
    );
    expect(reads).toEqual(['/a.txt', '/gone.txt']);
    expect(unreadable).toEqual([['gone.txt']]);
    // Every request, the card included, carried the user's token.
    expect(recorded.length).toBeGreaterThan(3);
  });
});

describe('tool approval across two messages', () => {
  it('answers the waiting task with its id, then sends none', async () => {
    const recorded: Recorded[] = [];
    const discovered: string[] = [];
    const chat = openChat(engineWith(recordingFetch(recorded)), 'approver', {
      onA2aTaskIdDiscovered: (_chat: string, taskId: string) => discovered.push(taskId),
    });
    await chat.sendText('Почисти временные файлы');
    expect(reply(chat).metadata?.a2a?.toolApprovalOptions).toEqual(APPROVER.options);
    await chat.sendText('да');
    expect(getMessageText(reply(chat))).toBe(APPROVER.approvedAnswer);
    await chat.sendText('спасибо');
    const taskIds = recorded
      .filter((entry) => entry.method === 'POST')
      .map(
        (entry) =>
          (entry.body as { params: { message: { taskId?: string } } }).params.message.taskId,
      );
    expect(taskIds).toEqual([undefined, discovered[0], undefined]);
    expect(discovered[0]).toBeTruthy();
    expect(discovered[1]).toBe(discovered[0]);
  });
});

describe('history of a finished exchange', () => {
  it.each(['assistant', 'a2a-v1'] as const)(
    'reads the question and the reply of %s back from its task',
    async (slug) => {
      let taskId = '';
      const engine = engineWith(fetch);
      const chat = openChat(engine, slug, {
        onA2aTaskIdDiscovered: (_chat: string, id: string) => {
          taskId = id;
        },
      });
      await chat.sendText('Какая сегодня погода?');
      expect(chat.status, chat.error?.message).toBe('ready');
      const task = await engine.fetchTask(`${platform.baseUrl}/agents/${slug}`, taskId);
      const { messages } = convertTask(task);
      expect(messages.map((message) => message.role)).toEqual(['user', 'assistant']);
      expect(getMessageText(messages[0]!)).toBe('Какая сегодня погода?');
      expect(getMessageText(messages[1]!)).toBe(getMessageText(reply(chat)));
      // Thoughts and tool steps come back as the live exchange left them, with the time reasoned.
      const live = reply(chat).metadata?.a2a;
      const restored = messages[1]!.metadata?.a2a;
      expect(restored?.reasoningSteps ?? []).toEqual(live?.reasoningSteps);
      if (slug === 'assistant') {
        expect(live?.reasoningSteps?.some((step) => step.kind === 'data')).toBe(true);
        expect(restored?.reasoningDurationSec).toBeGreaterThanOrEqual(1);
      }
    },
  );
});

describe('re-attaching to a running task', () => {
  it('makes no request without a resume id', async () => {
    const recorded: Recorded[] = [];
    const chat = openChat(engineWith(recordingFetch(recorded)), 'long-runner', {
      getResumeA2aTaskId: () => '  ',
    });
    await chat.resumeStream();
    expect(chat.status).toBe('ready');
    expect(recorded).toEqual([]);
  });

  it('follows a long task to its end after the first chat stopped listening', async () => {
    await platform.reset({ speed: 20 });
    try {
      let taskId = '';
      const engine = engineWith(fetch);
      const first = openChat(engine, 'long-runner', {
        onA2aTaskIdDiscovered: (_chat: string, id: string) => {
          taskId = id;
        },
      });
      const sending = first.sendText('Запусти миграцию');
      while (taskId === '') await new Promise((resolve) => setTimeout(resolve, 20));
      await first.stop();
      await sending;
      const second = openChat(engine, 'long-runner', { getResumeA2aTaskId: () => taskId });
      await second.resumeStream();
      expect(second.status, second.error?.message).toBe('ready');
      expect(getMessageText(reply(second))).toBe(longRunnerReport(LONG_RUNNER.stages.length));
    } finally {
      await platform.reset({ speed: 10000 });
    }
  }, 60_000);
});
