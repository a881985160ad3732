import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Role, TaskState } from '@a2a-js/sdk';
import type { AgentSlug, TransportName } from './catalog';
import {
  APPROVER,
  ASSISTANT,
  BLOCKING,
  EXTENDED_CARD,
  FAILING,
  INTERNAL_HOST,
  LONG_ANSWER,
  LONG_RUNNER,
  MARKDOWN,
  REASONER,
  REST_AGENT,
  TOOLSMITH,
  longAnswer,
  longAnswerLength,
  longRunnerReport,
  longRunnerThinking,
} from './scripts';
import {
  collect,
  describeEvent,
  fetchLegacyCard,
  historyEnds,
  legacyClient,
  startAgentsServer,
  taskIdOf,
  userMessage,
  type AgentsServer,
} from './testing';

const TRANSPORTS: TransportName[] = ['JSONRPC', 'HTTP+JSON'];

const q = (text: string) => JSON.stringify(text);
const thought = (text: string) => `working: thought ${q(text)}`;
const tool = (step: Record<string, unknown>) => `working: data ${JSON.stringify(step)}`;
const artifact = (text: string) => `artifact answer: ${q(text)}`;

/** Each chunk list as the cumulative texts the agent publishes. */
function cumulative(chunks: readonly string[]): string[] {
  return chunks.map((_, index) => chunks.slice(0, index + 1).join(''));
}

function answerEvents(chunks: readonly string[]): string[] {
  const texts = cumulative(chunks);
  return [...texts.map(artifact), 'completed'];
}

/**
 * The SDK's 0.3 HTTP+JSON binding carries parts without their metadata, so over that transport
 * thought and answer texts arrive as plain text; everything else is the same.
 */
function asSeenOver(transport: TransportName, lines: string[]): string[] {
  if (transport === 'JSONRPC') return lines;
  return lines.map((line) => line.replace(/\b(thought|answer) "/g, 'text "'));
}

const assistantAnswer = cumulative(ASSISTANT.answer).at(-1) ?? '';

const STREAMING_CASES: {
  slug: AgentSlug;
  events: string[];
  finalState: TaskState;
  lastHistory: string;
}[] = [
  {
    slug: 'assistant',
    events: [
      'task submitted',
      ...ASSISTANT.thinking.map(thought),
      tool({
        id: 'call-weather',
        name: 'get_weather',
        arguments: { city: 'Москва', question: 'Что у меня сегодня?' },
      }),
      tool({
        id: 'call-weather',
        name: 'get_weather',
        response: { temperature: '+3 °C', conditions: 'облачно', wind: '5 м/с' },
      }),
      tool({ id: 'call-calendar', name: 'list_events', arguments: { day: 'today' } }),
      tool({
        id: 'call-calendar',
        name: 'list_events',
        response: { events: ['10:00 Планёрка', '15:30 Созвон с командой Miravel'] },
      }),
      thought(ASSISTANT.afterTools),
      ...answerEvents(ASSISTANT.answer),
    ],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(assistantAnswer)}`,
  },
  {
    slug: 'reasoner',
    events: [
      'task submitted',
      ...[...REASONER.cumulative, ...REASONER.appended].map(thought),
      ...answerEvents(REASONER.answer),
    ],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(REASONER.answer.join(''))}`,
  },
  {
    slug: 'toolsmith',
    events: [
      'task submitted',
      thought(TOOLSMITH.thinking),
      tool({ id: 'call-list', name: 'list_files', arguments: { path: 'config/' } }),
      tool({
        id: 'call-list',
        name: 'list_files',
        response: { files: ['app.yaml', 'database.yaml'] },
      }),
      tool({ id: 'call-read', name: 'read_file', arguments: { path: 'config/secrets.yaml' } }),
      tool({
        id: 'call-read',
        name: 'read_file',
        response: { error: 'Permission denied: config/secrets.yaml' },
        isError: true,
      }),
      ...answerEvents(TOOLSMITH.answer),
    ],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(TOOLSMITH.answer.join(''))}`,
  },
  {
    slug: 'failing',
    events: [
      'task submitted',
      thought('Подключаюсь к сервису отчётов.'),
      'failed: answer "Сервис отчётов недоступен (HTTP 503). Попробуйте позже."',
    ],
    finalState: TaskState.TASK_STATE_FAILED,
    lastHistory: `agent: answer ${q(FAILING.error)}`,
  },
  {
    slug: 'failing-silent',
    events: ['task submitted', thought(FAILING.thinking), 'failed'],
    finalState: TaskState.TASK_STATE_FAILED,
    lastHistory: `agent: thought ${q(FAILING.thinking)}`,
  },
  {
    slug: 'long-runner',
    events: [
      'task submitted',
      ...LONG_RUNNER.stages.flatMap((_, index) => [
        thought(longRunnerThinking(index + 1)),
        artifact(longRunnerReport(index + 1)),
      ]),
      'completed',
    ],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(longRunnerReport(LONG_RUNNER.stages.length))}`,
  },
  {
    slug: 'markdown',
    events: ['task submitted', thought(MARKDOWN.thinking), ...answerEvents(MARKDOWN.answer)],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(MARKDOWN.answer.join(''))}`,
  },
  ...(
    [
      ['rest-agent', REST_AGENT],
      ['internal-host', INTERNAL_HOST],
      ['extended-card', EXTENDED_CARD],
    ] as const
  ).map(([slug, texts]) => ({
    slug,
    events: ['task submitted', thought(texts.thinking), ...answerEvents(texts.answer)],
    finalState: TaskState.TASK_STATE_COMPLETED,
    lastHistory: `agent: answer ${q(texts.answer.join(''))}`,
  })),
];

let server: AgentsServer;
beforeAll(async () => {
  server = await startAgentsServer();
});
afterAll(async () => {
  await server.close();
});

/** The internal-host agent is reached through its public URL, as the client rewrites its card. */
async function clientFor(slug: AgentSlug, transport: TransportName) {
  const url = `${server.origin}/agents/${slug}`;
  if (slug !== 'internal-host') return legacyClient(url, transport);
  const card = (await fetchLegacyCard(url)) as { additionalInterfaces: { transport: string }[] };
  return legacyClient(url, transport, {
    ...card,
    url,
    additionalInterfaces: card.additionalInterfaces.map((i) => ({ ...i, url })),
  });
}

describe.each(TRANSPORTS)('streaming agents over %s', (transport) => {
  it.each(STREAMING_CASES)(
    '$slug sends its exact event sequence and keeps the task for tasks/get',
    async (entry) => {
      const client = await clientFor(entry.slug, transport);
      expect(client.protocolVersion).toBe('0.3');

      const events = await collect(client.sendMessageStream(userMessage('Что у меня сегодня?')));
      expect(events.map(describeEvent)).toEqual(asSeenOver(transport, entry.events));

      const task = await client.getTask({
        tenant: '',
        id: taskIdOf(events),
        historyLength: undefined,
      });
      expect(task.status?.state).toBe(entry.finalState);
      expect(historyEnds(task)).toEqual(
        asSeenOver(transport, ['user: text "Что у меня сегодня?"', entry.lastHistory]),
      );
    },
  );

  it('approver asks for approval, then continues the same task when the reply carries its id', async () => {
    const client = await clientFor('approver', transport);
    const first = await collect(client.sendMessageStream(userMessage('Почисти временные файлы')));
    const approval = {
      type: 'tool-approval',
      toolCallId: 'call-cleanup',
      toolName: 'delete_files',
      arguments: {
        paths: [
          '/tmp/zentrova-demo/build.log',
          '/tmp/zentrova-demo/cache.tmp',
          '/tmp/zentrova-demo/session.lock',
        ],
      },
      reasoning: APPROVER.reasoning,
      options: [
        { id: 'approve', label: 'Разрешить' },
        { id: 'reject', label: 'Отклонить' },
      ],
    };
    expect(first.map(describeEvent)).toEqual(
      asSeenOver(transport, [
        'task submitted',
        thought(APPROVER.thinking),
        `input-required: answer ${q(APPROVER.summary)} + data ${JSON.stringify(approval)}`,
      ]),
    );
    const taskId = taskIdOf(first);
    const waiting = await client.getTask({ tenant: '', id: taskId, historyLength: undefined });
    expect(waiting.status?.state).toBe(TaskState.TASK_STATE_INPUT_REQUIRED);

    const second = await collect(
      client.sendMessageStream(userMessage('Да, удаляй', { taskId, contextId: waiting.contextId })),
    );
    expect(taskIdOf(second)).toBe(taskId);
    expect(second.map(describeEvent)).toEqual(
      asSeenOver(transport, [
        'task working',
        thought(APPROVER.approvedThinking),
        tool({ id: 'call-cleanup', name: 'delete_files', arguments: approval.arguments }),
        tool({ id: 'call-cleanup', name: 'delete_files', response: { deleted: 3 } }),
        artifact(APPROVER.approvedAnswer),
        'completed',
      ]),
    );
    const done = await client.getTask({ tenant: '', id: taskId, historyLength: undefined });
    expect(done.status?.state).toBe(TaskState.TASK_STATE_COMPLETED);
    expect(done.history.filter((message) => message.role === Role.ROLE_USER)).toHaveLength(2);
    expect(historyEnds(done)).toEqual(
      asSeenOver(transport, [
        'user: text "Почисти временные файлы"',
        `agent: answer ${q(APPROVER.approvedAnswer)}`,
      ]),
    );
  });

  it('approver leaves the files alone when the reply refuses', async () => {
    const client = await clientFor('approver', transport);
    const first = await collect(client.sendMessageStream(userMessage('Почисти временные файлы')));
    const taskId = taskIdOf(first);
    const contextId = first[0]?.payload?.$case === 'task' ? first[0].payload.value.contextId : '';
    const second = await collect(
      client.sendMessageStream(userMessage('Нет, отмена', { taskId, contextId })),
    );
    expect(second.map(describeEvent)).toEqual(
      asSeenOver(transport, [
        'task working',
        thought(APPROVER.rejectedThinking),
        artifact(APPROVER.rejectedAnswer),
        'completed',
      ]),
    );
  });

  it('blocking agent answers message/send with the finished task', async () => {
    const client = await clientFor('blocking', transport);
    const result = await client.sendMessage(userMessage('Сводка'));
    expect('status' in result).toBe(true);
    if (!('status' in result)) return;
    expect(result.status?.state).toBe(TaskState.TASK_STATE_COMPLETED);
    expect(result.artifacts.map((a) => a.parts.map(describeEventPart))).toEqual([
      [`text ${q(BLOCKING.answer)}`],
    ]);
    const stored = await client.getTask({ tenant: '', id: result.id, historyLength: undefined });
    expect(historyEnds(stored)).toEqual(
      asSeenOver(transport, ['user: text "Сводка"', `agent: answer ${q(BLOCKING.answer)}`]),
    );
  });
});

describe('markdown agent asked for a long answer', () => {
  it('streams exactly the asked length in cumulative pieces, up to the limit', async () => {
    const client = await clientFor('markdown', 'JSONRPC');
    const events = await collect(
      client.sendMessageStream(userMessage(LONG_ANSWER.request(50_000))),
    );
    const answers = events
      .map(describeEvent)
      .filter((line) => line.startsWith('artifact answer: '))
      .map((line) => JSON.parse(line.slice('artifact answer: '.length)) as string);
    expect(answers).toHaveLength(LONG_ANSWER.chunks);
    expect(answers.at(-1)).toBe(longAnswer(50_000));
    expect(answers.at(-1)).toHaveLength(50_000);
    answers.forEach((text, index) => {
      expect(longAnswer(50_000).startsWith(text)).toBe(true);
      if (index > 0) expect(text.length).toBeGreaterThan(answers[index - 1]!.length);
    });
    expect(events.map(describeEvent).at(-1)).toBe('completed');
  });

  it('answers the usual showcase to a length outside 1..limit or another wording', async () => {
    const client = await clientFor('markdown', 'JSONRPC');
    const events = await collect(
      client.sendMessageStream(userMessage(LONG_ANSWER.request(LONG_ANSWER.maxLength + 1))),
    );
    expect(events.map(describeEvent).at(-2)).toBe(artifact(MARKDOWN.answer.join('')));
  });

  it.each([
    [LONG_ANSWER.request(1), 1],
    [LONG_ANSWER.request(LONG_ANSWER.maxLength), LONG_ANSWER.maxLength],
    [`  ${LONG_ANSWER.request(5)}\n`, 5],
    [LONG_ANSWER.request(0), null],
    [LONG_ANSWER.request(LONG_ANSWER.maxLength + 1), null],
    [LONG_ANSWER.request(99_999_999), null],
    [`${LONG_ANSWER.request(5)}, пожалуйста`, null],
    ['Длинный ответ: -5 символов', null],
    ['Покажи пример оформления', null],
  ])('%j asks for %s characters', (text, length) => {
    expect(longAnswerLength(text)).toBe(length);
  });

  it('builds the text of exactly the length, without split surrogate pairs', () => {
    for (const length of [1, 199, 50_000, LONG_ANSWER.maxLength]) {
      const text = longAnswer(length);
      expect(text).toHaveLength(length);
      expect(text).not.toMatch(/[\uD800-\uDFFF]/);
    }
  });
});

function describeEventPart(part: { content?: { $case: string; value: unknown } }): string {
  return part.content?.$case === 'text' ? `text ${q(String(part.content.value))}` : 'other';
}
