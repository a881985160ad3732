import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { SendMessageRequest, StreamResponse } from '@a2a-js/sdk';
import type { TransportName } from './catalog';
import { CONSENT } from './consent';
import { ASKER, REFUSER, SIGNER } from './scripts';
import {
  collect,
  describeEvent,
  legacyClient,
  startAgentsServer,
  taskIdOf,
  userMessage,
  type AgentsServer,
} from './testing';

let server: AgentsServer;
beforeAll(async () => {
  server = await startAgentsServer();
});
afterAll(async () => {
  await server.close();
});

const client = (slug: string, transport: TransportName = 'JSONRPC') =>
  legacyClient(`${server.origin}/agents/${slug}`, transport);
const q = (text: string) => JSON.stringify(text);

/** A message that answers a form: a short text and the values as a data part. */
function formAnswer(data: Record<string, unknown>, extra: { taskId: string; contextId: string }) {
  const request: SendMessageRequest = userMessage('Гостей: 4', extra);
  request.message!.parts.push({
    content: { $case: 'data', value: data },
    metadata: undefined,
    filename: '',
    mediaType: 'application/json',
  });
  return request;
}

function contextOf(events: StreamResponse[]): string {
  const first = events[0]?.payload;
  return first?.$case === 'task' ? first.value.contextId : '';
}

describe.each<TransportName>(['JSONRPC', 'HTTP+JSON'])(
  'waiting demo agents over %s',
  (transport) => {
    const shown = (line: string) =>
      transport === 'JSONRPC' ? line : line.replace(/\b(thought|answer) "/g, 'text "');

    it('asker asks a question, then a form, then answers, all on one task', async () => {
      const agent = await client('asker', transport);
      const first = await collect(agent.sendMessageStream(userMessage('Забронируй встречу')));
      const taskId = taskIdOf(first);
      const contextId = contextOf(first);
      expect(first.map(describeEvent).at(-1)).toBe(
        shown(`input-required: answer ${q(ASKER.question)}`),
      );

      const second = await collect(
        agent.sendMessageStream(userMessage('Казань', { taskId, contextId })),
      );
      expect(taskIdOf(second)).toBe(taskId);
      expect(second.map(describeEvent).at(-1)).toBe(
        shown(
          `input-required: answer ${q(ASKER.formQuestion('Казань'))} + data ${JSON.stringify(ASKER.schema)}`,
        ),
      );

      const data = { guests: 4, format: 'Онлайн', catering: true };
      const third = await collect(agent.sendMessageStream(formAnswer(data, { taskId, contextId })));
      expect(taskIdOf(third)).toBe(taskId);
      expect(third.map(describeEvent).slice(-2)).toEqual([
        `artifact answer: ${q(ASKER.answer(data))}`,
        'completed',
      ]);
    });

    it('refuser rejects with its reason', async () => {
      const agent = await client('refuser', transport);
      const events = await collect(agent.sendMessageStream(userMessage('Переведи деньги')));
      expect(events.map(describeEvent).at(-1)).toBe(shown(`rejected: answer ${q(REFUSER.reason)}`));
    });
  },
);

const iterate = <T>(items: AsyncIterable<T>): AsyncIterator<T> => items[Symbol.asyncIterator]();

describe('signer', () => {
  /** Reads the stream until the sign-in arrives; returns the consent address and the task. */
  async function untilSignIn(
    stream: AsyncIterator<StreamResponse>,
  ): Promise<{ url: string; taskId: string }> {
    let taskId = '';
    for (;;) {
      const next = await stream.next();
      if (next.done) throw new Error('the stream ended before the sign-in');
      if (next.value.payload?.$case === 'task') taskId = next.value.payload.value.id;
      const line = describeEvent(next.value);
      if (!line.startsWith('auth-required')) continue;
      expect(line).toContain(q(SIGNER.signIn));
      const url = /"url":"([^"]+)"/.exec(line)?.[1] ?? '';
      expect(url).toMatch(new RegExp(`^${server.origin}/consent/[A-Za-z0-9_-]{20,}$`));
      return { url, taskId };
    }
  }

  async function rest(stream: AsyncIterator<StreamResponse>): Promise<string[]> {
    const lines: string[] = [];
    for (let next = await stream.next(); !next.done; next = await stream.next())
      lines.push(describeEvent(next.value));
    return lines;
  }

  it('waits on the open stream until the consent page is accepted, then completes', async () => {
    const agent = await client('signer');
    const stream = iterate(agent.sendMessageStream(userMessage('Что у меня в календаре?')));
    const { url } = await untilSignIn(stream);

    const page = await fetch(url);
    expect(page.status).toBe(200);
    expect(page.headers.get('content-security-policy')).toContain("default-src 'none'");
    expect(await page.text()).toContain(`>${CONSENT.allow}</button>`);
    const accepted = await fetch(url, { method: 'POST' });
    expect(await accepted.text()).toContain(CONSENT.granted);

    expect((await rest(stream)).slice(-2)).toEqual([
      `artifact answer: ${q(SIGNER.answer)}`,
      'completed',
    ]);
    // The request is closed with its task: the page no longer grants anything.
    expect((await fetch(url, { method: 'POST' })).status).toBe(404);
  });

  it.each([
    ['an unknown token', 'AAAAAAAAAAAAAAAAAAAAAAAA'],
    ['a token of the wrong shape', '..%2F..%2Fetc'],
  ])('answers %s with 404 and grants nothing', async (_name, token) => {
    expect((await fetch(`${server.origin}/consent/${token}`)).status).toBe(404);
    expect((await fetch(`${server.origin}/consent/${token}`, { method: 'POST' })).status).toBe(404);
  });

  it('a cancelled sign-in ends the wait and the task', async () => {
    const agent = await client('signer');
    const stream = iterate(agent.sendMessageStream(userMessage('Что у меня в календаре?')));
    const { url, taskId } = await untilSignIn(stream);
    await agent.cancelTask({
      tenant: '',
      id: taskId,
      metadata: { reason: 'Пользователь отклонил вход' },
    });
    expect((await rest(stream)).at(-1)).toMatch(/^canceled/);
    expect((await fetch(url, { method: 'POST' })).status).toBe(404);
  });
});
