import { describe, expect, it } from 'vitest';
import type { A2aEvent, A2aPart, A2aState } from './events';
import type { StreamChunk } from './chunks';
import { StreamTranslator } from './streamTranslator';
import { translateBlockingResult } from './blockingTranslator';
import { LineFeedNormalizer, mergeThinking, mergeThinkingDelta } from './thinking';
import type { A2aSessionState } from './sessionState';

const thought = (text: string): A2aPart => ({ kind: 'text', text });
const answerPart = (text: string): A2aPart => ({
  kind: 'text',
  text,
  metadata: { adkThought: false },
});
const data = (value: Record<string, unknown>): A2aPart => ({ kind: 'data', data: value });

function status(state: A2aState, parts?: A2aPart[], extra: Partial<A2aEvent> = {}): A2aEvent {
  return {
    kind: 'status-update',
    taskId: 't1',
    contextId: 'ctx-agent',
    status: {
      state,
      ...(parts
        ? { message: { kind: 'message', messageId: 'm', role: 'agent', parts, taskId: 't1' } }
        : {}),
    },
    final: ['completed', 'failed', 'input-required'].includes(state),
    ...extra,
  } as A2aEvent;
}

const artifact = (text: string, id = 'a1'): A2aEvent => ({
  kind: 'artifact-update',
  taskId: 't1',
  artifact: { artifactId: id, parts: [{ kind: 'text', text }] },
});

interface Run {
  chunks: StreamChunk[];
  session: A2aSessionState;
  /** Visible texts: reasoning parts and the answer, as the chat engine would assemble them. */
  reasoning: string[];
  answer: string;
  finish: Extract<StreamChunk, { type: 'finish' }> | undefined;
  taskIds: string[];
  /** Whether the events themselves ended the exchange (else the stream closed too early). */
  ended: boolean;
}

function run(
  events: A2aEvent[],
  options: {
    reasoningEnabled?: boolean;
    toolsEnabled?: boolean;
    pinned?: boolean;
    session?: A2aSessionState;
  } = {},
): Run {
  const chunks: StreamChunk[] = [];
  const session = options.session ?? { contextId: 'chat-1' };
  const taskIds: string[] = [];
  const translator = new StreamTranslator({
    write: (chunk) => chunks.push(chunk),
    session,
    pinnedContext: options.pinned ?? true,
    reasoningEnabled: options.reasoningEnabled ?? true,
    toolsEnabled: options.toolsEnabled ?? true,
    onTaskId: (id) => taskIds.push(id),
    now: () => 0,
  });
  translator.begin();
  for (const event of events) if (translator.handle(event)) break;
  const ended = translator.isEnded;
  translator.finish();
  const reasoning = new Map<string, string>();
  let answer = '';
  for (const chunk of chunks) {
    if (chunk.type === 'reasoning-start') reasoning.set(chunk.id, '');
    if (chunk.type === 'reasoning-delta')
      reasoning.set(chunk.id, reasoning.get(chunk.id) + chunk.delta);
    if (chunk.type === 'text-delta') answer += chunk.delta;
  }
  return {
    chunks,
    session,
    reasoning: [...reasoning.values()],
    answer,
    finish: chunks.find((chunk) => chunk.type === 'finish') as Run['finish'],
    taskIds,
    ended,
  };
}

describe('thinking merge', () => {
  it.each([
    ['', 'abc', 'abc'],
    ['abc', '', 'abc'],
    ['abc', 'abcdef', 'abcdef'],
    ['abcdef', 'abc', 'abc'],
    ['abc', 'x', 'abcx'],
    ['abc', ' more', 'abc more'],
    ['abc ', 'more', 'abc more'],
    ['abc', 'more', 'more'],
    ['abc', ` ${'x'.repeat(64)}`, ` ${'x'.repeat(64)}`],
    ['abc', ` ${'x'.repeat(63)}`, `abc ${'x'.repeat(63)}`],
    ['a', 'a\r\n\n\nb\n\nc', 'a\nb\nc'],
  ])('merge(%j, %j) = %j', (previous, incoming, expected) => {
    expect(mergeThinking(previous, incoming)).toBe(expected);
    // Reported growth is exact; a text that does not extend the previous one reports none.
    const { text, delta } = mergeThinkingDelta(previous, incoming);
    expect(delta).toBe(text.startsWith(previous) ? text.slice(previous.length) : undefined);
  });

  it('reports the growth of a cumulative text without comparing the joined text', () => {
    const normalizer = new LineFeedNormalizer();
    let previous = '';
    const deltas: (string | undefined)[] = [];
    for (const incoming of [
      'Plan',
      'Plan\n',
      'Plan\n\nnext',
      'Plan\n\nnext step',
      'Plan\n\nX step',
    ]) {
      const merged = mergeThinkingDelta(previous, incoming, normalizer);
      deltas.push(merged.delta);
      previous = merged.text;
    }
    // A change in the middle is a new text, never taken for an extension.
    expect(deltas).toEqual(['Plan', '\n', 'next', ' step', undefined]);
    expect(previous).toBe('Plan\nX step');
  });
});

describe('line feed normalisation of growing texts', () => {
  it('gives the same result as normalising each whole text, also when a run crosses events', () => {
    const full = 'a\r\n\n\nb\n\rc\n\n\r\n\r\r\nd\n';
    for (const step of [1, 2, 3, 5]) {
      const normalizer = new LineFeedNormalizer();
      let last = '';
      for (let end = 0; end <= full.length; end += step) {
        const text = full.slice(0, end);
        const result = normalizer.normalize(text);
        expect(result).toBe(text.replace(/\r?\n+/g, '\n'));
        // What it reports as added is exactly what was added ("a\r" then "a\r\n" adds nothing).
        if (normalizer.delta !== undefined) expect(last + normalizer.delta).toBe(result);
        last = result;
      }
      // A text that does not extend the last one starts afresh.
      expect(normalizer.normalize('x\n\ny')).toBe('x\ny');
    }
  });
});

describe('stream translation', () => {
  it.each([
    [['Hel', 'Hello', 'Hello world'], 'Hello world', ['Hel', 'lo', ' world']],
    [['ab', 'cd', 'cd'], 'abcd', ['ab', 'cd']],
  ])('artifact texts %j give %j', (texts, expected, deltas) => {
    const result = run([...texts.map((text) => artifact(text)), status('completed')]);
    expect(result.ended).toBe(true);
    expect(result.answer).toBe(expected);
    expect(
      result.chunks
        .filter((c) => c.type === 'text-delta')
        .map((c) => c.type === 'text-delta' && c.delta),
    ).toEqual(deltas);
    expect(result.finish?.messageMetadata?.a2a?.artifacts).toEqual([
      { artifactId: 'a1', parts: [{ kind: 'text', text: texts[texts.length - 1] }] },
    ]);
  });

  it('writes reasoning from cumulative and appended status texts, hides answer-marked text, and records steps', () => {
    const result = run([
      { kind: 'task', id: 't1', contextId: 'c', status: { state: 'submitted' } },
      status('working', [thought('Plan.')]),
      status('working', [thought('Plan. Then act.'), answerPart('not shown')]),
      status('working', [thought(' More.')]),
      status('working', [data({ id: 'call-1', name: 'search', arguments: { q: 1 } })]),
      status('working', [data({ id: 'call-1', name: 'search', response: 'ok' })]),
      status('working', [thought('A new thought')]),
      artifact('Answer'),
      status('completed'),
    ]);
    expect(result.reasoning).toEqual(['Plan. Then act. More.', 'A new thought']);
    expect(result.answer).toBe('Answer');
    expect(result.taskIds[0]).toBe('t1');
    expect(result.finish?.messageMetadata?.a2a).toMatchObject({
      contextId: 'chat-1',
      reasoningDurationSec: 1,
      reasoningSteps: [
        { kind: 'text', text: 'Plan. Then act. More.' },
        {
          kind: 'data',
          id: 'call-1',
          name: 'search',
          arguments: { q: 1 },
          response: 'ok',
          isUpdated: true,
        },
        { kind: 'text', text: 'A new thought' },
      ],
    });
    // Parts open and close in order: the chat engine rejects a delta for a part that is not open.
    const open = new Set<string>();
    for (const chunk of result.chunks) {
      const id = 'id' in chunk ? String(chunk.id) : '';
      if (chunk.type.endsWith('-start') && id) open.add(id);
      if ((chunk.type.endsWith('-delta') || chunk.type.endsWith('-end')) && id) {
        expect(open.has(id)).toBe(true);
        if (chunk.type.endsWith('-end')) open.delete(id);
      }
    }
    expect(open.size).toBe(0);
    expect(result.chunks.filter((chunk) => chunk.type === 'finish')).toHaveLength(1);
  });

  it('shows tool steps while the reply streams, each change as the whole list', () => {
    const result = run([
      status('working', [thought('Plan.')]),
      status('working', [thought('Plan. More.')]),
      status('working', [data({ id: 'call-1', name: 'search' })]),
      status('working', [data({ id: 'call-1', name: 'search', response: 'ok' })]),
      status('working', [thought('Next.')]),
      artifact('Answer'),
      status('completed'),
    ]);
    const shown = result.chunks.flatMap((chunk) =>
      chunk.type === 'message-metadata' ? [chunk.messageMetadata?.a2a?.reasoningSteps] : [],
    );
    // Nothing before the first tool step (the reasoning parts show the thoughts), then one list
    // per change, the tool step running until it is updated; the answer adds none.
    expect(shown).toEqual([
      [
        { kind: 'text', text: 'Plan. More.' },
        { kind: 'data', id: 'call-1', name: 'search' },
      ],
      [
        { kind: 'text', text: 'Plan. More.' },
        { kind: 'data', id: 'call-1', name: 'search', response: 'ok', isUpdated: true },
      ],
      [
        { kind: 'text', text: 'Plan. More.' },
        { kind: 'data', id: 'call-1', name: 'search', response: 'ok', isUpdated: true },
        { kind: 'text', text: 'Next.' },
      ],
    ]);
    const firstStepAt = result.chunks.findIndex((c) => c.type === 'message-metadata');
    const answerAt = result.chunks.findIndex((c) => c.type === 'text-delta');
    expect(firstStepAt).toBeLessThan(answerAt);
    const off = run([status('working', [data({ id: 'x', name: 't' })]), status('completed')], {
      reasoningEnabled: false,
    });
    expect(off.chunks.some((c) => c.type === 'message-metadata')).toBe(false);
  });

  it.each([
    ['reasoning off', { reasoningEnabled: false }, [], false, 1],
    ['tools off', { toolsEnabled: false }, ['Thinking'], true, 0],
  ])('%s', (_name, flags, reasoning, hasSteps, dataSteps) => {
    const result = run(
      [
        status('working', [thought('Thinking')]),
        status('working', [data({ id: 'x', name: 'tool' })]),
        artifact('A'),
        status('completed'),
      ],
      flags,
    );
    expect(result.reasoning).toEqual(reasoning);
    expect(result.chunks.some((c) => c.type.startsWith('reasoning'))).toBe(reasoning.length > 0);
    const steps = result.finish?.messageMetadata?.a2a?.reasoningSteps;
    expect(steps !== undefined).toBe(hasSteps);
    if (steps) expect(steps.filter((s) => s.kind === 'data')).toHaveLength(dataSteps);
  });

  it.each([
    ['failed with a message', status('failed', [answerPart(' Disk full ')]), 'Disk full'],
    ['failed without a message', status('failed'), 'Task failed'],
  ])('%s ends with an error and keeps the text shown', (_name, event, errorText) => {
    const session: A2aSessionState = { contextId: 'chat-1', lastTaskId: 'waiting' };
    const result = run([artifact('partial'), event], { session });
    expect(result.answer).toBe('partial');
    expect(result.chunks.slice(-3)).toEqual([
      { type: 'finish-step' },
      { type: 'error', errorText },
      { type: 'finish', finishReason: 'error' },
    ]);
    expect(session.lastTaskId).toBeUndefined();
  });

  it.each([
    ['on the status message and the event', 't1', 't1', 'ctx-agent', 't1', 'ctx-agent'],
    ['on the event only', undefined, 't-event', 'ctx-agent', 't-event', 'ctx-agent'],
    ['on the status message only', 't-message', undefined, 'ctx-agent', 't-message', 'ctx-agent'],
    ['with no context on the event', 't1', 't1', undefined, 't1', 'chat-1'],
  ])(
    'keeps the waiting task named %s after a tool-approval request and clears it after the next finish',
    (_where, messageTaskId, eventTaskId, eventContextId, waiting, replyContext) => {
      const session: A2aSessionState = { contextId: 'chat-1' };
      const parts = [
        answerPart('Delete?'),
        data({
          type: 'tool-approval',
          reasoning: 'May I delete 3 files?',
          options: [{ id: 'yes' }],
        }),
      ];
      const approval = {
        kind: 'status-update',
        ...(eventTaskId ? { taskId: eventTaskId } : {}),
        ...(eventContextId ? { contextId: eventContextId } : {}),
        status: {
          state: 'input-required',
          message: {
            kind: 'message',
            messageId: 'm',
            role: 'agent',
            parts,
            ...(messageTaskId ? { taskId: messageTaskId } : {}),
          },
        },
        final: true,
      } as A2aEvent;
      const first = run([status('working', [thought('Checking')]), approval], { session });
      expect(first.ended).toBe(true);
      expect(first.answer).toBe('May I delete 3 files?');
      expect(first.chunks).toContainEqual({
        type: 'message-metadata',
        messageMetadata: {
          a2a: { toolApprovalOptions: [{ id: 'yes' }], contextId: replyContext },
        },
      });
      expect(session.lastTaskId).toBe(waiting);
      run([artifact('Done'), status('completed')], { session });
      expect(session.lastTaskId).toBeUndefined();
    },
  );

  it('takes a tool-approval request only from a status that waits for the user', () => {
    const request = data({ type: 'tool-approval', reasoning: 'May I?', options: [{ id: 'yes' }] });
    const result = run([status('working', [request]), status('completed')]);
    expect(result.answer).toBe('');
    expect(JSON.stringify(result.chunks)).not.toContain('toolApprovalOptions');
    expect(result.finish?.messageMetadata?.a2a?.reasoningSteps).toEqual([
      {
        kind: 'data',
        type: 'tool-approval',
        reasoning: 'May I?',
        options: [{ id: 'yes' }],
        isUpdated: true,
      },
    ]);
  });

  it.each([
    ['empty', ''],
    ['blank', ' \t'],
  ])('reports no task id that is %s', (_case, taskId) => {
    const result = run([
      { kind: 'task', id: taskId, status: { state: 'working' } } as A2aEvent,
      status('completed', undefined, { taskId }),
    ]);
    expect(result.taskIds).toEqual([]);
  });

  it.each([
    ['a status with a context, not pinned', status('completed'), false, 'ctx-agent'],
    ['a status with a context, pinned', status('completed'), true, 'chat-1'],
    [
      'a status without a context, not pinned',
      status('completed', undefined, { contextId: undefined }),
      false,
      'chat-1',
    ],
    [
      'a task without a context, not pinned',
      { kind: 'task', id: 't1', status: { state: 'completed' } } as A2aEvent,
      false,
      'chat-1',
    ],
  ])(
    'learns the context from the agent only when it names one: %s',
    (_case, event, pinned, context) => {
      const result = run([event], { pinned });
      expect(result.session.contextId).toBe(context);
      expect(result.finish?.messageMetadata?.a2a?.contextId).toBe(context);
    },
  );

  it('writes a message reply and a task snapshot directly, collecting their parts', () => {
    const result = run([
      {
        kind: 'task',
        id: 't9',
        status: {
          state: 'working',
          message: {
            kind: 'message',
            messageId: 'm',
            role: 'agent',
            parts: [answerPart('So far. ')],
          },
        },
        artifacts: [{ artifactId: 'a', parts: [{ kind: 'text', text: 'Art' }] }],
      },
      { kind: 'message', messageId: 'm2', role: 'agent', parts: [{ kind: 'text', text: 'Bye' }] },
    ]);
    expect(result.answer).toBe('So far. ArtBye');
    expect(result.finish?.messageMetadata?.a2a?.parts).toHaveLength(2);
  });
});

describe('blocking translation', () => {
  function blocking(result: Parameters<typeof translateBlockingResult>[0]) {
    const chunks: StreamChunk[] = [];
    const session: A2aSessionState = { contextId: 'chat-1', lastTaskId: 'old' };
    translateBlockingResult(result, { write: (c) => chunks.push(c), session, pinnedContext: true });
    return { chunks, session };
  }
  const task = (state: A2aState, extra: object = {}) =>
    ({ kind: 'task', id: 't', status: { state }, ...extra }) as Parameters<typeof blocking>[0];
  const msg = (text: string) => ({
    kind: 'message',
    messageId: 'm',
    role: 'agent',
    parts: [answerPart(text)],
  });

  it.each([
    [
      'artifacts joined by line feeds',
      task('completed', {
        artifacts: [
          { artifactId: 'a', parts: [{ kind: 'text', text: 'one' }] },
          { artifactId: 'b', parts: [] },
          { artifactId: 'c', parts: [{ kind: 'text', text: 'two' }] },
        ],
      }),
      'one\ntwo',
      undefined,
    ],
    [
      'status text without artifacts',
      task('completed', { status: { state: 'completed', message: msg(' hi ') } }),
      'hi',
      undefined,
    ],
    ['nothing', task('completed'), 'No response', undefined],
    [
      'a message',
      { kind: 'message', messageId: 'm', role: 'agent', parts: [] },
      'Empty response',
      undefined,
    ],
    [
      'a failed task with a message',
      task('failed', { status: { state: 'failed', message: msg('Broke') } }),
      '',
      'Broke',
    ],
    ['a failed task without one', task('failed'), '', 'Task failed'],
  ] as const)('%s', (_name, result, text, errorText) => {
    const { chunks, session } = blocking(result as never);
    expect(chunks.map((c) => c.type)).toEqual([
      'start',
      'start-step',
      'text-start',
      'text-delta',
      'text-end',
      'finish-step',
      ...(errorText ? ['error'] : []),
      'finish',
    ]);
    expect(chunks.find((c) => c.type === 'text-delta')).toMatchObject({ delta: text });
    if (errorText) expect(chunks).toContainEqual({ type: 'error', errorText });
    expect(session.lastTaskId).toBeUndefined();
  });

  it.each([
    [
      'a question',
      task('input-required', { status: { state: 'input-required', message: msg('Город?') } }),
      '',
      { waiting: { kind: 'question', taskId: 't', text: 'Город?' } },
      't',
    ],
    [
      'a sign-in',
      task('auth-required', {
        status: { state: 'auth-required', message: msg('Войдите: https://id.example/x') },
      }),
      '',
      { waiting: { kind: 'sign-in', taskId: 't', url: 'https://id.example/x' } },
      't',
    ],
    [
      'a tool approval keeps its text as the answer',
      task('input-required', {
        status: {
          state: 'input-required',
          message: {
            ...msg('Удалить?'),
            parts: [answerPart('Удалить?'), { kind: 'data', data: { type: 'tool-approval' } }],
          },
        },
      }),
      'Удалить?',
      {},
      undefined,
    ],
    [
      'a refusal',
      task('rejected', { status: { state: 'rejected', message: msg('Нельзя') } }),
      'Нельзя',
      { refused: true },
      undefined,
    ],
  ] as const)('%s waits or refuses instead of failing', (_name, result, text, a2a, waitingTask) => {
    const { chunks, session } = blocking(result as never);
    expect(chunks.find((c) => c.type === 'text-delta')).toMatchObject({ delta: text });
    expect(chunks.at(-1)).toMatchObject({
      type: 'finish',
      finishReason: 'stop',
      messageMetadata: { a2a },
    });
    expect(session.lastTaskId).toBe(waitingTask);
  });
});
