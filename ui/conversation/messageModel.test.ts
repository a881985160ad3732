import { describe, expect, it } from 'vitest';
import { convertHistoryMessage, convertTask } from './historyConversion';
import { createA2aId, createMessageId } from './ids';
import { getMessageParts, isBlankText, ZERO_WIDTH_SPACE, type ChatMessage } from './message';
import { clearRequestError, errorRowIndex, recordRequestError } from './requestError';
import { addVersion, versionCount, withPreviousVersions } from './versions';

const user = (id: string, text = 'q'): ChatMessage => ({
  id,
  role: 'user',
  parts: [{ type: 'text', text }],
});
const reply = (id: string, text = 'a', metadata?: ChatMessage['metadata']): ChatMessage => ({
  id,
  role: 'assistant',
  parts: [{ type: 'text', text }],
  ...(metadata ? { metadata } : {}),
});

/** What a reopened chat shows in the cases that matter most, one row each. */
describe('message model edge cases', () => {
  const summary = (messages: ChatMessage[]) =>
    messages.map((m) => [
      m.role,
      m.parts.map((part) => ('text' in part ? `${part.type}:${part.text}` : part.type)),
    ]);
  const twiceRegenerated = () => {
    let message = addVersion(reply('a1', 'v1'));
    message = addVersion({ ...message, parts: [{ type: 'text', text: 'v2' }] });
    message = { ...message, parts: [{ type: 'text', text: 'v3' }] };
    return {
      previous: message.metadata?.previousVersions?.length,
      versions: versionCount(message),
    };
  };

  it.each([
    {
      name: 'ROLE_USER with a TYPE_TEXT part is a user text',
      actual: () =>
        summary([
          convertHistoryMessage({ role: 'ROLE_USER', parts: [{ type: 'TYPE_TEXT', text: 'hi' }] }),
        ]),
      expected: [['user', ['text:hi']]],
    },
    {
      name: 'an agent thought before its answer becomes reasoning then text',
      actual: () =>
        convertHistoryMessage({
          role: 'agent',
          parts: [
            { kind: 'text', text: 'thinking', metadata: { adk_thought: true } },
            { kind: 'text', text: 'answer' },
          ],
        }).parts,
      expected: [
        { type: 'reasoning', text: 'thinking', state: 'done' },
        { type: 'text', text: 'answer' },
      ],
    },
    {
      name: 'a task with three history entries shows the first and the last',
      actual: () =>
        summary(
          convertTask({
            history: [
              { role: 'user', parts: [{ kind: 'text', text: 'q' }] },
              { role: 'agent', parts: [{ kind: 'text', text: 'working' }] },
              { role: 'agent', parts: [{ kind: 'text', text: 'done' }] },
            ],
          }).messages,
        ),
      expected: [
        ['user', ['text:q']],
        ['assistant', ['text:done']],
      ],
    },
    {
      name: 'a task without history gives one reply of its artifacts separated by blank lines',
      actual: () =>
        summary(
          convertTask({
            history: [],
            artifacts: [
              { parts: [{ kind: 'text', text: 'one' }] },
              { parts: [{ kind: 'text', text: 'two' }] },
            ],
          }).messages,
        ),
      expected: [['assistant', ['text:one\n\ntwo']]],
    },
    {
      name: 'a user entry with only a file part is one zero-width space that the chat view treats as blank',
      actual: () => {
        const { parts } = convertHistoryMessage({
          role: 'user',
          parts: [{ kind: 'file', file: { uri: 'f' } }],
        });
        return [parts, isBlankText((parts[0] as { text: string }).text)];
      },
      expected: [[{ type: 'text', text: ZERO_WIDTH_SPACE }], true],
    },
    {
      name: 'recording an error in a chat without any reply changes nothing',
      actual: () => {
        const messages = [user('u1')];
        return recordRequestError(messages, 'boom') === messages;
      },
      expected: true,
    },
    {
      name: 'two regenerations leave two previous versions, three in all',
      actual: twiceRegenerated,
      expected: { previous: 2, versions: 3 },
    },
  ])('should handle: $name', ({ actual, expected }) => {
    expect(actual()).toEqual(expected);
  });
});

describe('convertHistoryMessage', () => {
  it.each([
    {
      name: 'neighbouring answer pieces joined by a blank line, blank and data pieces dropped',
      input: {
        message_id: ' m3 ',
        role: 'ROLE_AGENT',
        message_parts: [
          { kind: 'text', text: 'one' },
          { kind: 'text', text: '   ' },
          { kind: 'data', text: 'ignored', data: {} },
          { text: 'two' },
          { kind: 'text', text: 'why', metadata: { adkThought: true } },
        ],
      },
      expected: {
        id: 'm3',
        role: 'assistant',
        parts: [
          { type: 'text', text: 'one\n\ntwo' },
          { type: 'reasoning', text: 'why', state: 'done' },
        ],
      },
    },
    {
      name: 'numeric user role with the text in content',
      input: { id: 'm5', role: 1, content: 'from content' },
      expected: { id: 'm5', role: 'user', parts: [{ type: 'text', text: 'from content' }] },
    },
    {
      name: 'user text from an alternative part list (first present list counts)',
      input: { id: 'm6', role: 'USER', contentParts: [{ type: 'PartText', text: 'alt' }] },
      expected: { id: 'm6', role: 'user', parts: [{ type: 'text', text: 'alt' }] },
    },
    {
      name: 'agent message with only a text field falls back to it',
      input: { id: 'm7', role: 'assistant', text: 'plain' },
      expected: { id: 'm7', role: 'assistant', parts: [{ type: 'text', text: 'plain' }] },
    },
    {
      name: 'agent message without any text has no parts',
      input: { id: 'm8', role: 'agent', parts: [{ kind: 'data', data: {} }] },
      expected: { id: 'm8', role: 'assistant', parts: [] },
    },
  ])('should convert $name', ({ input, expected }) => {
    expect(convertHistoryMessage(input)).toEqual(expected);
  });

  it.each([{ messageId: '   ' }, { messageId: 42 }, {}, { messageId: ' ', id: 'not-used' }])(
    'should make a fresh 21-character id when the id is not a non-blank string (%j)',
    (idFields) => {
      const { id } = convertHistoryMessage({ role: 'user', text: 'x', ...idFields });
      expect(id).toMatch(/^[A-Za-z0-9_-]{21}$/);
    },
  );

  it('should take the strict text of "text" kinds before the broad form', () => {
    const message = convertHistoryMessage({
      role: 'user',
      parts: [
        { kind: 'text', text: 'strict' },
        { type: 'TEXT', text: 'broad' },
      ],
    });
    expect(getMessageParts(message)).toEqual([{ type: 'text', text: 'strict' }]);
  });
});

describe('convertTask', () => {
  const entry = (id: string, role: string, text: string) => ({
    messageId: id,
    role,
    parts: [{ kind: 'text', text }],
  });

  it.each([
    {
      name: 'one-entry history gives one message',
      task: { id: 't2', messages: [entry('a', 'user', 'q')] },
      texts: [['a', 'q']],
    },
    {
      name: 'equal first and last entries give one message',
      task: { id: 't3', task_history: [entry('a', 'user', 'q'), entry('a', 'user', 'q')] },
      texts: [['a', 'q']],
    },
    {
      name: 'history that is not a list counts as empty',
      task: { id: 't4', history: 'nonsense' },
      texts: [],
    },
  ])('should handle a $name', ({ task, texts }) => {
    const converted = convertTask(task);
    expect(converted.messages.map((m) => [m.id, (m.parts[0] as { text: string }).text])).toEqual(
      texts,
    );
    expect(converted.id).toBe(task.id);
  });

  describe('reasoning and tool steps of the reply', () => {
    const at = (second: number) => new Date(Date.UTC(2026, 0, 1, 0, 0, second)).toISOString();
    const agent = (parts: unknown[], second?: number) => ({
      messageId: `m${second ?? ''}`,
      role: 'agent',
      parts,
      ...(second !== undefined ? { metadata: { timestamp: at(second) } } : {}),
    });
    const thought = (text: string) => ({ kind: 'text', text, metadata: { adk_thought: true } });
    const tool = (data: Record<string, unknown>) => ({ kind: 'data', data });
    const history = (timed: boolean) => [
      entry('q', 'user', 'Weather?'),
      agent([thought('Looking up.')], timed ? 1 : undefined),
      agent([tool({ id: 'c1', name: 'forecast' })], timed ? 2 : undefined),
      agent(
        [tool({ id: 'c1', name: 'forecast', response: { isError: true } })],
        timed ? 3 : undefined,
      ),
      // A protocol-buffer spelling of a tool step, and a step without id, each its own card.
      agent([{ type: 'TYPE_DATA', data: { name: 'map' } }], timed ? 4 : undefined),
      // The answer, unmarked as HTTP+JSON delivers it: it is the reply, never a thought.
      entry('a', 'agent', 'Sunny.'),
    ];
    const steps = [
      { kind: 'text', text: 'Looking up.' },
      { kind: 'data', id: 'c1', name: 'forecast', response: { isError: true }, isUpdated: true },
      { kind: 'data', name: 'map', isUpdated: true },
    ];

    it.each([
      ['with times', true, at(9), { reasoningSteps: steps, reasoningDurationSec: 8 }],
      ['without message times', false, at(9), { reasoningSteps: steps }],
      ['without the status time', true, undefined, { reasoningSteps: steps }],
    ])('restores them %s', (_name, timed, timestamp, a2a) => {
      const converted = convertTask({
        id: 't7',
        history: history(timed),
        status: { state: 'completed', ...(timestamp ? { timestamp } : {}) },
      });
      expect(converted.messages.map((m) => m.role)).toEqual(['user', 'assistant']);
      expect(converted.messages[1]).toMatchObject({
        id: 'a',
        parts: [{ type: 'text', text: 'Sunny.' }],
      });
      expect(converted.messages[1]?.metadata).toEqual({ a2a });
    });

    it('adds nothing to a reply that had no steps', () => {
      const converted = convertTask({
        id: 't8',
        history: [entry('q', 'user', 'Hi'), entry('a', 'agent', 'Hello')],
        status: { state: 'completed', timestamp: at(5) },
      });
      expect(converted.messages[1]?.metadata).toBeUndefined();
    });
  });

  it('should build one reply from the status message and artifacts when there is no history', () => {
    const converted = convertTask({
      id: 't5',
      status: { state: 'working', message: { parts: [{ kind: 'text', text: 'status' }] } },
      artifacts: [
        { artifactId: 'x', parts: [{ kind: 'text', text: 'first' }] },
        { artifactId: 'y', parts: [{ kind: 'data', data: {} }] },
        { artifactId: 'z', parts: [{ kind: 'text', text: 'second' }] },
      ],
    });
    expect(converted.messages).toHaveLength(1);
    expect(converted.messages[0]).toMatchObject({
      role: 'assistant',
      parts: [{ type: 'text', text: 'status\n\nfirst\n\nsecond' }],
    });
    expect(converted.messages[0]?.id).toMatch(/^[A-Za-z0-9_-]{21}$/);
    expect(converted.status).toEqual({
      state: 'working',
      message: { parts: [{ kind: 'text', text: 'status' }] },
    });
  });
});

describe('request errors', () => {
  it.each([
    { name: 'empty chat', messages: [], index: -1 },
    { name: 'questions only', messages: [user('u1'), user('u2')], index: 1 },
    {
      name: 'reply before a newer question',
      messages: [user('u1'), reply('a1'), user('u2')],
      index: 1,
    },
  ])('should place the error row of a $name at $index', ({ messages, index }) => {
    expect(errorRowIndex(messages)).toBe(index);
  });

  it('should record on the last reply, keep its other metadata, and clear back to the original', () => {
    const messages = [
      user('u1'),
      reply('a1'),
      user('u2'),
      reply('a2', 'b', { a2a: { contextId: 'c' } }),
    ];
    const recorded = recordRequestError(messages, 'Task failed');
    expect(recorded[3]?.metadata).toEqual({
      a2a: { contextId: 'c' },
      zentrova: { requestError: 'Task failed' },
    });
    expect(recorded[1]).toBe(messages[1]);
    expect(clearRequestError(recorded)[3]).toEqual(messages[3]);
  });

  it('should keep other zentrova keys when clearing and return an error-free list unchanged', () => {
    const withKeys = [reply('a1', 'x', { zentrova: { sessionTaskId: 't', requestError: 'e' } })];
    expect(clearRequestError(withKeys)[0]?.metadata).toEqual({ zentrova: { sessionTaskId: 't' } });
    const clean = [reply('a1')];
    expect(clearRequestError(clean)).toBe(clean);
  });
});

describe('versions', () => {
  it('should count three versions after two regenerations and deep-copy the old parts', () => {
    let message = reply('a1', 'first');
    message = addVersion(message);
    message = { ...message, parts: [{ type: 'text', text: 'second' }] };
    message = addVersion(message);
    message = { ...message, parts: [{ type: 'text', text: 'third' }] };
    expect(versionCount(message)).toBe(3);
    expect(message.metadata?.previousVersions).toEqual([
      [{ type: 'text', text: 'first' }],
      [{ type: 'text', text: 'second' }],
    ]);
    const original = reply('a2', 'keep');
    const grown = addVersion(original);
    (original.parts[0] as { text: string }).text = 'changed';
    expect(grown.metadata?.previousVersions?.[0]).toEqual([{ type: 'text', text: 'keep' }]);
  });

  it('should leave user messages at one version and put remembered versions only on a final reply', () => {
    const question = user('u1');
    expect(addVersion(question)).toBe(question);
    expect(versionCount(question)).toBe(1);
    const versions = [[{ type: 'text' as const, text: 'old' }]];
    expect(
      withPreviousVersions([question, reply('a1')], versions)[1]?.metadata?.previousVersions,
    ).toBe(versions);
    const endsWithQuestion = [reply('a1'), question];
    expect(withPreviousVersions(endsWithQuestion, versions)).toBe(endsWithQuestion);
  });
});

describe('message helpers', () => {
  it('should read parts from a legacy content field and treat zero-width text as blank', () => {
    expect(getMessageParts({ id: 'x', role: 'user', parts: [], content: 'legacy' })).toEqual([
      { type: 'text', text: 'legacy' },
    ]);
    expect(getMessageParts({ id: 'x', role: 'user', parts: [] })).toEqual([]);
    expect(isBlankText(` ${ZERO_WIDTH_SPACE} `)).toBe(true);
    expect(isBlankText(`${ZERO_WIDTH_SPACE}a`)).toBe(false);
  });

  it('should make ids of the two alphabets', () => {
    const ids = new Set(Array.from({ length: 200 }, createMessageId));
    expect(ids.size).toBe(200);
    for (const id of ids) expect(id).toMatch(/^[0-9A-Za-z]{16}$/);
    expect(createA2aId()).toMatch(/^[A-Za-z0-9_-]{21}$/);
  });
});
