import { describe, expect, it } from 'vitest';
import { TaskState, type StreamResponse } from '@a2a-js/sdk';
import { fromStreamResponse, type A2aEvent, type A2aPart, type A2aState } from './events';
import type { StreamChunk } from './chunks';
import { StreamTranslator } from './streamTranslator';
import type { A2aSessionState } from './sessionState';
import type { A2aReplyMetadata } from '../message';
import { MAX_WAITING_TEXT } from '../waiting/waitingRequest';

const text = (value: string): A2aPart => ({ kind: 'text', text: value });
const data = (value: unknown): A2aPart => ({ kind: 'data', data: value });

function status(state: A2aState, final: boolean, parts: A2aPart[] = []): A2aEvent {
  return {
    kind: 'status-update',
    taskId: 'task-7',
    contextId: 'ctx-agent',
    status: {
      state,
      ...(parts.length > 0
        ? { message: { kind: 'message', messageId: 'm', role: 'agent', parts } }
        : {}),
    },
    final,
  };
}

const working = (answer: string): A2aEvent[] => [
  status('working', false, [text('Продолжаю')]),
  {
    kind: 'artifact-update',
    taskId: 'task-7',
    artifact: { artifactId: 'a', parts: [text(answer)] },
  },
];

/** What the chat engine makes of the metadata chunks: later fields replace earlier ones. */
function metadataOf(chunks: readonly StreamChunk[]): A2aReplyMetadata {
  let metadata: A2aReplyMetadata = {};
  for (const chunk of chunks)
    if (chunk.type === 'message-metadata' || chunk.type === 'finish')
      metadata = { ...metadata, ...(chunk.messageMetadata?.a2a ?? {}) };
  return metadata;
}

/** Feeds events until the translator says the exchange ended; does not finish it otherwise. */
function feed(events: A2aEvent[], session: A2aSessionState = { contextId: 'chat-1' }) {
  const chunks: StreamChunk[] = [];
  const translator = new StreamTranslator({
    write: (chunk) => chunks.push(chunk),
    session,
    pinnedContext: true,
    reasoningEnabled: true,
    toolsEnabled: true,
    now: () => 0,
  });
  translator.begin();
  let consumed = 0;
  for (const event of events) {
    consumed += 1;
    if (translator.handle(event)) break;
  }
  let answer = '';
  for (const chunk of chunks) if (chunk.type === 'text-delta') answer += chunk.delta;
  const metadata = metadataOf(chunks);
  const finish = chunks.find((chunk) => chunk.type === 'finish') as
    Extract<StreamChunk, { type: 'finish' }> | undefined;
  return { translator, session, chunks, metadata, answer, finish, consumed };
}

/** A stream response as the SDK hands it over, for either protocol generation's state name. */
function sdkStatus(state: TaskState | string, parts: string[]): StreamResponse {
  return {
    payload: {
      $case: 'statusUpdate',
      value: {
        taskId: 'task-7',
        contextId: 'ctx-agent',
        status: {
          state: state as TaskState,
          message: {
            messageId: 'm',
            contextId: 'ctx-agent',
            taskId: 'task-7',
            role: 2,
            parts: parts.map((value) => ({
              content: { $case: 'text', value },
              metadata: undefined,
              filename: '',
              mediaType: '',
            })),
            metadata: undefined,
            extensions: [],
            referenceTaskIds: [],
          },
          timestamp: '',
        },
        metadata: undefined,
      },
    },
  } as StreamResponse;
}

describe('a task that asks the user a question', () => {
  it.each([
    ['1.0 enum', TaskState.TASK_STATE_INPUT_REQUIRED],
    ['1.0 name', 'TASK_STATE_INPUT_REQUIRED'],
    ['0.3 name', 'input-required'],
  ])('%s: the reply ends with the question and the task waits', (_name, state) => {
    const run = feed([fromStreamResponse(sdkStatus(state, ['Какой **город**?'])), ...working('x')]);
    expect(run.translator.isEnded).toBe(true);
    expect(run.consumed).toBe(1);
    expect(run.metadata.waiting).toEqual({
      kind: 'question',
      taskId: 'task-7',
      text: 'Какой **город**?',
    });
    expect(run.finish?.finishReason).toBe('stop');
    // The answer goes to the waiting task in the chat's own context.
    expect(run.session).toEqual({ contextId: 'chat-1', lastTaskId: 'task-7' });
  });

  it.each([
    ['stream ends after it (final)', true],
    ['stream stays open (not final)', false],
  ])('%s: the reply ends at the question either way', (_name, final) => {
    const run = feed([
      status('working', false, [text('Думаю')]),
      status('input-required', final, [text('Сколько?')]),
      ...working('never read'),
    ]);
    expect(run.consumed).toBe(2);
    expect(run.answer).toBe('');
    expect(run.metadata.waiting).toMatchObject({ kind: 'question', text: 'Сколько?' });
    // Reasoning is closed before the question is shown.
    const kinds = run.chunks.map((chunk) => chunk.type);
    expect(kinds.indexOf('reasoning-end')).toBeLessThan(kinds.indexOf('message-metadata'));
  });

  it('the answer continues the task, whose next finish forgets it', () => {
    const session: A2aSessionState = { contextId: 'chat-1' };
    feed([status('input-required', true, [text('Город?')])], session);
    expect(session.lastTaskId).toBe('task-7');
    const next = feed([...working('Погода в Казани'), status('completed', true)], session);
    expect(next.answer).toBe('Погода в Казани');
    expect(next.metadata.waiting).toBeUndefined();
    expect(session.lastTaskId).toBeUndefined();
  });

  it('a task snapshot that already waits shows its question (a re-attachment)', () => {
    const run = feed([
      {
        kind: 'task',
        id: 'task-9',
        status: {
          state: 'input-required',
          message: { kind: 'message', messageId: 'm', role: 'agent', parts: [text('Ещё вопрос')] },
        },
      },
    ]);
    expect(run.metadata.waiting).toEqual({
      kind: 'question',
      taskId: 'task-9',
      text: 'Ещё вопрос',
    });
    expect(run.answer).toBe('');
    expect(run.session.lastTaskId).toBe('task-9');
  });

  it('a tool-approval request keeps its own path', () => {
    const run = feed([
      status('input-required', true, [
        data({
          type: 'tool-approval',
          reasoning: 'Удалить?',
          options: [{ id: 'ok', label: 'Да' }],
        }),
      ]),
    ]);
    expect(run.metadata.waiting).toBeUndefined();
    expect(run.metadata.toolApprovalOptions).toEqual([{ id: 'ok', label: 'Да' }]);
    expect(run.answer).toBe('Удалить?');
  });

  it.each([
    [
      'a drawable schema becomes a form',
      { type: 'object', properties: { city: { type: 'string' } }, required: ['city'] },
      { form: { fields: [expect.objectContaining({ name: 'city', required: true })] } },
    ],
    [
      'an undrawable schema is answered in text',
      { type: 'object', properties: { nested: { type: 'object', properties: {} } } },
      { formUnreadable: true },
    ],
    ['other data is no form', { type: 'note', properties: {} }, {}],
  ])('%s', (_name, schema, expected) => {
    const run = feed([status('input-required', true, [text('Заполните'), data(schema)])]);
    const waiting = run.metadata.waiting as unknown as Record<string, unknown>;
    expect(waiting).toMatchObject({ kind: 'question', text: 'Заполните', ...expected });
    if (!('form' in expected)) expect(waiting.form).toBeUndefined();
  });

  it('a question of megabytes is kept to a bounded text', () => {
    const huge = 'в'.repeat(5 * 1024 * 1024);
    const run = feed([status('input-required', true, [text(huge), text(huge)])]);
    const waiting = run.metadata.waiting as { text: string };
    expect(waiting.text.length).toBe(MAX_WAITING_TEXT + 1);
    expect(waiting.text.endsWith('…')).toBe(true);
  });
});

describe('a task that needs a sign-in', () => {
  const signIn = (final: boolean) =>
    status('auth-required', final, [
      text('Войдите в календарь: https://auth.example/consent?x=1.'),
    ]);

  it.each([
    ['with the stream ending (final)', true],
    ['with the stream open (not final)', false],
  ])('%s: shows it and goes on when the agent does', (_name, final) => {
    const run = feed([signIn(final)]);
    expect(run.translator.isEnded).toBe(false);
    expect(run.translator.isAwaitingSignIn).toBe(true);
    expect(run.metadata.waiting).toEqual({
      kind: 'sign-in',
      taskId: 'task-7',
      text: 'Войдите в календарь: https://auth.example/consent?x=1.',
      url: 'https://auth.example/consent?x=1',
    });
    expect(run.session.lastTaskId).toBe('task-7');
    // The user signed in elsewhere: the task goes on within the same reply.
    for (const event of [...working('Встреч нет'), status('completed', true)])
      run.translator.handle(event);
    expect(metadataOf(run.chunks).waiting).toBeNull();
    expect(run.chunks.at(-1)).toMatchObject({ type: 'finish', finishReason: 'stop' });
    expect(run.session.lastTaskId).toBeUndefined();
  });

  it.each([
    ['javascript: address in data', { url: 'javascript:alert(1)' }, 'Войдите', undefined],
    ['file: address in text', undefined, 'Откройте file:///etc/passwd', undefined],
    [
      'http address in data',
      { authUrl: 'http://127.0.0.1:8800/consent' },
      'Войдите',
      'http://127.0.0.1:8800/consent',
    ],
    ['no address at all', undefined, 'Войдите на сайте', undefined],
  ])('%s', (_name, payload, words, url) => {
    const parts = [text(words), ...(payload ? [data(payload)] : [])];
    const run = feed([status('auth-required', true, parts)]);
    expect((run.metadata.waiting as { url?: string }).url).toBe(url);
  });
});

describe('a task the agent rejects', () => {
  it.each([
    ['with a reason', [text('Не могу: нет доступа.')], 'partial\n\nНе могу: нет доступа.'],
    ['without one', [], 'partial'],
  ])('%s: shows the refusal as the answer, not as a failure', (_name, parts, answer) => {
    const run = feed([
      { kind: 'artifact-update', artifact: { artifactId: 'a', parts: [text('partial')] } },
      status('rejected', true, parts),
    ]);
    expect(run.answer).toBe(answer);
    expect(run.metadata.refused).toBe(true);
    expect(run.finish?.finishReason).toBe('stop');
    expect(run.chunks.some((chunk) => chunk.type === 'error')).toBe(false);
  });
});
