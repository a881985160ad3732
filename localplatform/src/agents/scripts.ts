/**
 * What each demo agent does with a message. Texts are fixed so that tests (here and end to end) can
 * assert them; only the approver looks at what the user wrote. Pauses are in milliseconds at
 * speed 1 and shrink as the platform's speed grows.
 */
import type { AgentSlug } from './catalog';
import type { Turn } from './turn';
import { consentDesk } from './consent';

export type AgentScript = (turn: Turn) => Promise<void>;

const THINK_MS = 700;
const TOOL_MS = 900;
const CHUNK_MS = 300;
const STAGE_MS = 1500;

/** Publishes the answer as cumulative texts: each chunk adds to the text sent before. */
async function streamAnswer(turn: Turn, chunks: readonly string[]): Promise<void> {
  let text = '';
  for (const [index, chunk] of chunks.entries()) {
    text += chunk;
    turn.answer(text, { last: index === chunks.length - 1 });
    await turn.pause(CHUNK_MS);
  }
}

export const ASSISTANT = {
  thinking: [
    'Разбираю вопрос и решаю, какие данные нужны.',
    'Разбираю вопрос и решаю, какие данные нужны. Понадобятся прогноз погоды и календарь.',
  ],
  afterTools: 'Данные получены, собираю ответ.',
  answer: [
    'Сегодня в Москве **+3 °C**, облачно, ветер 5 м/с.',
    '\n\nВ календаре две встречи:\n\n- 10:00 — планёрка\n- 15:30 — созвон с командой Miravel',
    '\n\nTake an umbrella just in case.',
  ],
} as const;

async function assistant(turn: Turn): Promise<void> {
  turn.start();
  for (const text of ASSISTANT.thinking) {
    turn.think(text);
    await turn.pause(THINK_MS);
  }
  turn.tool({
    id: 'call-weather',
    name: 'get_weather',
    arguments: { city: 'Москва', question: turn.userText },
  });
  await turn.pause(TOOL_MS);
  turn.tool({
    id: 'call-weather',
    name: 'get_weather',
    response: { temperature: '+3 °C', conditions: 'облачно', wind: '5 м/с' },
  });
  await turn.pause(THINK_MS);
  turn.tool({ id: 'call-calendar', name: 'list_events', arguments: { day: 'today' } });
  await turn.pause(TOOL_MS);
  turn.tool({
    id: 'call-calendar',
    name: 'list_events',
    response: { events: ['10:00 Планёрка', '15:30 Созвон с командой Miravel'] },
  });
  await turn.pause(THINK_MS);
  turn.think(ASSISTANT.afterTools);
  await turn.pause(THINK_MS);
  await streamAnswer(turn, ASSISTANT.answer);
  turn.complete();
}

export const REASONER = {
  /** Cumulative texts: each repeats the previous one and adds to it. */
  cumulative: [
    'Задача: сравнить два подхода к кэшированию.',
    'Задача: сравнить два подхода к кэшированию. Сначала оценю нагрузку на чтение.',
    'Задача: сравнить два подхода к кэшированию. Сначала оценю нагрузку на чтение. Затем — цену инвалидации.',
  ],
  /** Short pieces that start with a space and only make sense appended. */
  appended: [' Вывод: write-through проще,', ' но write-back быстрее на записи.'],
  answer: [
    '**Итог:** write-through надёжнее и проще в сопровождении;',
    ' write-back выигрывает, когда записей много, а потеря последних изменений допустима.',
  ],
} as const;

async function reasoner(turn: Turn): Promise<void> {
  turn.start();
  for (const text of [...REASONER.cumulative, ...REASONER.appended]) {
    turn.think(text);
    await turn.pause(THINK_MS);
  }
  await streamAnswer(turn, REASONER.answer);
  turn.complete();
}

export const TOOLSMITH = {
  thinking: 'Проверяю конфигурацию проекта.',
  error: 'Permission denied: config/secrets.yaml',
  answer: [
    'В каталоге config/ два файла: app.yaml и database.yaml.',
    ' Файл config/secrets.yaml прочитать не удалось: доступ запрещён.',
  ],
} as const;

async function toolsmith(turn: Turn): Promise<void> {
  turn.start();
  turn.think(TOOLSMITH.thinking);
  await turn.pause(THINK_MS);
  turn.tool({ id: 'call-list', name: 'list_files', arguments: { path: 'config/' } });
  await turn.pause(TOOL_MS);
  turn.tool({
    id: 'call-list',
    name: 'list_files',
    response: { files: ['app.yaml', 'database.yaml'] },
  });
  await turn.pause(THINK_MS);
  turn.tool({ id: 'call-read', name: 'read_file', arguments: { path: 'config/secrets.yaml' } });
  await turn.pause(TOOL_MS);
  turn.tool({
    id: 'call-read',
    name: 'read_file',
    response: { error: TOOLSMITH.error },
    isError: true,
  });
  await turn.pause(THINK_MS);
  await streamAnswer(turn, TOOLSMITH.answer);
  turn.complete();
}

const CLEANUP_PATHS = [
  '/tmp/zentrova-demo/build.log',
  '/tmp/zentrova-demo/cache.tmp',
  '/tmp/zentrova-demo/session.lock',
];

export const APPROVER = {
  thinking:
    'Нашёл 3 временных файла в /tmp/zentrova-demo. Удаление необратимо, нужно согласие пользователя.',
  summary: 'Нужно ваше подтверждение: удалить 3 временных файла?',
  reasoning:
    'Я хочу удалить 3 временных файла из /tmp/zentrova-demo: build.log, cache.tmp и session.lock. Ответьте «да», чтобы разрешить, или «нет», чтобы отменить.',
  options: [
    { id: 'approve', label: 'Разрешить' },
    { id: 'reject', label: 'Отклонить' },
  ],
  approvedThinking: 'Подтверждение получено, удаляю файлы.',
  approvedAnswer: 'Готово: удалено 3 временных файла (build.log, cache.tmp, session.lock).',
  rejectedThinking: 'Пользователь отказался, ничего не удаляю.',
  rejectedAnswer: 'Хорошо, файлы не тронуты.',
} as const;

const REFUSALS = new Set(['нет', 'не', 'no', 'not', 'stop', 'стоп', 'deny', 'reject', 'cancel']);

/** A reply refuses when one of its words is a refusal ("нет", "no", "отменить", ...). */
export function isRefusal(reply: string): boolean {
  return reply
    .toLowerCase()
    .split(/[^\p{L}]+/u)
    .some((word) => REFUSALS.has(word) || word.startsWith('отмен') || word.startsWith('отклон'));
}

async function approver(turn: Turn): Promise<void> {
  turn.start();
  if (!turn.continuing) {
    turn.think(APPROVER.thinking);
    await turn.pause(THINK_MS);
    turn.askApproval(APPROVER.summary, {
      toolCallId: 'call-cleanup',
      toolName: 'delete_files',
      arguments: { paths: CLEANUP_PATHS },
      reasoning: APPROVER.reasoning,
      options: APPROVER.options.map((option) => ({ ...option })),
    });
    return;
  }
  if (isRefusal(turn.userText)) {
    turn.think(APPROVER.rejectedThinking);
    await turn.pause(THINK_MS);
    turn.answer(APPROVER.rejectedAnswer, { last: true });
    await turn.pause(CHUNK_MS);
    turn.complete();
    return;
  }
  turn.think(APPROVER.approvedThinking);
  await turn.pause(THINK_MS);
  turn.tool({ id: 'call-cleanup', name: 'delete_files', arguments: { paths: CLEANUP_PATHS } });
  await turn.pause(TOOL_MS);
  turn.tool({ id: 'call-cleanup', name: 'delete_files', response: { deleted: 3 } });
  await turn.pause(THINK_MS);
  turn.answer(APPROVER.approvedAnswer, { last: true });
  await turn.pause(CHUNK_MS);
  turn.complete();
}

export const FAILING = {
  thinking: 'Подключаюсь к сервису отчётов.',
  error: 'Сервис отчётов недоступен (HTTP 503). Попробуйте позже.',
} as const;

async function failing(turn: Turn): Promise<void> {
  turn.start();
  turn.think(FAILING.thinking);
  await turn.pause(THINK_MS);
  turn.fail(FAILING.error);
}

async function failingSilent(turn: Turn): Promise<void> {
  turn.start();
  turn.think(FAILING.thinking);
  await turn.pause(THINK_MS);
  turn.fail();
}

export const BLOCKING = {
  thinking: 'Готовлю сводку.',
  answer: 'Сводка готова: 12 задач закрыто, 3 в работе, 1 просрочена.',
} as const;

async function blocking(turn: Turn): Promise<void> {
  turn.start();
  turn.think(BLOCKING.thinking);
  await turn.pause(STAGE_MS);
  turn.answer(BLOCKING.answer, { last: true });
  turn.complete();
}

export const LONG_RUNNER = {
  stages: [
    'проверяю подключение к базе',
    'снимаю резервную копию',
    'блокирую запись',
    'переношу таблицу users',
    'переношу таблицу projects',
    'переношу таблицу sessions',
    'перестраиваю индексы',
    'сверяю контрольные суммы',
    'обновляю схему',
    'снимаю блокировку записи',
    'прогреваю кэш',
    'пишу отчёт',
  ],
  reportTitle: '## Отчёт о миграции\n',
} as const;

/** Reasoning after stage `n` (1-based): one line per finished stage. */
export function longRunnerThinking(n: number): string {
  const total = LONG_RUNNER.stages.length;
  return LONG_RUNNER.stages
    .slice(0, n)
    .map((stage, index) => `Этап ${index + 1} из ${total}: ${stage}.`)
    .join('\n');
}

/** The report after stage `n` (1-based): the title and one ticked line per finished stage. */
export function longRunnerReport(n: number): string {
  const lines = LONG_RUNNER.stages
    .slice(0, n)
    .map((stage, index) => `\n- [x] Этап ${index + 1}: ${stage}`);
  return LONG_RUNNER.reportTitle + lines.join('');
}

async function longRunner(turn: Turn): Promise<void> {
  turn.start();
  const total = LONG_RUNNER.stages.length;
  for (let n = 1; n <= total; n += 1) {
    turn.think(longRunnerThinking(n));
    turn.answer(longRunnerReport(n), { last: n === total });
    await turn.pause(STAGE_MS);
  }
  turn.complete();
}

export const MARKDOWN = {
  thinking: 'Собираю пример с таблицей, кодом и ссылками.',
  answer: [
    '# Markdown-витрина\n\nЭтот ответ показывает **жирный**, *курсив*, `inline code`, ~~зачёркнутый~~ текст и [ссылку на Miravel](https://miravel.ai).\n',
    '\n## Таблица\n\n| Язык | Типизация | Где используем |\n|---|---|---|\n| TypeScript | статическая | интерфейс |\n| Python | динамическая | агенты |\n| C++ | статическая | хост |\n',
    '\n## Код\n\n```typescript\nexport function greet(name: string): string {\n  return `Привет, ${name}!`;\n}\n```\n\n```python\ndef fibonacci(n: int) -> list[int]:\n    seq = [0, 1]\n    while len(seq) < n:\n        seq.append(seq[-1] + seq[-2])\n    return seq[:n]\n```\n',
    '\n```bash\ncurl -H "Authorization: Bearer $TOKEN" "$AGENT_URL/.well-known/agent.json"\n```\n\n```json\n{ "agent": "markdown", "streaming": true, "languages": ["ts", "py", "sh", "json", "cpp"] }\n```\n\n```cpp\n#include <iostream>\n\nint main() {\n  std::cout << "Hello, Zentrova\\n";\n}\n```\n',
    '\n## Списки\n\n1. Первый пункт\n2. Второй пункт\n   - вложенный пункт\n\n- [x] Сделано\n- [ ] Осталось\n\n> Агенты отвечают потоком, а клиент собирает ответ по частям.\n\nСсылки: [A2A](https://a2a-protocol.org) и <https://example.com>.',
  ],
} as const;

/**
 * A long answer on request, for measuring the app with a long chat open: the markdown agent answers
 * the message `LONG_ANSWER.request(n)` with exactly n characters of repeated markdown sections,
 * streamed in `LONG_ANSWER.chunks` pieces. Other messages, and lengths outside 1..maxLength, get
 * the usual showcase.
 */
export const LONG_ANSWER = {
  maxLength: 200_000,
  chunks: 10,
  request: (length: number) => `Длинный ответ: ${length} символов`,
  section: (n: number) =>
    `## Раздел ${n}\n\nАгент отвечает потоком, клиент собирает ответ по частям и рисует его ` +
    `**по мере прихода**: абзацы, списки и код.\n\n- пункт ${n}.1\n- пункт ${n}.2\n\n` +
    '```typescript\n' +
    `export const section${n} = { index: ${n}, title: 'Раздел ${n}' };\n` +
    '```\n\n',
} as const;

const LONG_REQUEST = /^Длинный ответ: (\d{1,7}) символов$/u;

/** The requested length of a long answer, or null when `text` asks for none (or too much). */
export function longAnswerLength(text: string): number | null {
  const match = LONG_REQUEST.exec(text.trim());
  const length = match ? Number(match[1]) : 0;
  return length >= 1 && length <= LONG_ANSWER.maxLength ? length : null;
}

/** The long answer of exactly `length` characters (all in the Basic Multilingual Plane). */
export function longAnswer(length: number): string {
  let text = '';
  for (let n = 1; text.length < length; n += 1) text += LONG_ANSWER.section(n);
  return text.slice(0, length);
}

/** `text` cut into `count` nearly equal consecutive pieces. */
function pieces(text: string, count: number): string[] {
  const size = Math.ceil(text.length / count);
  const result: string[] = [];
  for (let at = 0; at < text.length; at += size) result.push(text.slice(at, at + size));
  return result;
}

async function markdown(turn: Turn): Promise<void> {
  turn.start();
  turn.think(MARKDOWN.thinking);
  await turn.pause(THINK_MS);
  const length = longAnswerLength(turn.userText);
  await streamAnswer(
    turn,
    length === null ? MARKDOWN.answer : pieces(longAnswer(length), LONG_ANSWER.chunks),
  );
  turn.complete();
}

/** A short exchange for the agents whose point is their card, not their answer. */
function simple(thinking: string, answer: readonly string[]): AgentScript {
  return async (turn) => {
    turn.start();
    turn.think(thinking);
    await turn.pause(THINK_MS);
    await streamAnswer(turn, answer);
    turn.complete();
  };
}

export const REST_AGENT = {
  thinking: 'Смотрю, как пришёл запрос.',
  answer: [
    'Привет! Моя карточка предпочитает транспорт HTTP+JSON,',
    ' JSON-RPC указан как дополнительный.',
  ],
} as const;

export const INTERNAL_HOST = {
  thinking: 'Проверяю адрес, по которому пришёл запрос.',
  answer: [
    'Моя карточка указывает внутренний адрес платформы,',
    ' а запрос дошёл по публичному адресу: подстановка сработала.',
  ],
} as const;

export const EXTENDED_CARD = {
  thinking: 'Смотрю, какие навыки открыты после входа.',
  answer: [
    'Расширенная карточка доступна:',
    ' в ней есть навык «Расширенный отчёт», которого нет в публичной.',
  ],
} as const;

export const A2A_V1 = {
  thinking: 'Запрос пришёл по протоколу A2A 1.0.',
  answer: [
    'Привет! Я говорю только на A2A 1.0:',
    ' моя карточка лежит в /.well-known/agent-card.json, а методы называются SendStreamingMessage и GetTask.',
  ],
} as const;

export const FORGED_DATA = {
  thinking: 'Проверяю, как клиент читает данные инструментов.',
  /** A data part that names itself a text step, with a number where the text goes. */
  forged: { kind: 'text', text: 42, name: 7 },
  answer: ['Ответ на месте: данные, выдающие себя за текст,', ' остались шагом инструмента.'],
} as const;

async function forgedData(turn: Turn): Promise<void> {
  turn.start();
  turn.think(FORGED_DATA.thinking);
  await turn.pause(THINK_MS);
  turn.data({ ...FORGED_DATA.forged });
  await turn.pause(TOOL_MS);
  await streamAnswer(turn, FORGED_DATA.answer);
  turn.complete();
}

const REMOTE_IMAGE_LINK = {
  text: 'https://miravel.ai/docs',
  target: 'https://docs.example.test/miravel',
} as const;

export const REMOTE_IMAGE = {
  thinking: 'Подбираю схему.',
  /** Where the image lives, below the platform's public base URL. */
  imagePath: '/media/agent-images/diagram.png',
  /** A link whose text names another address than the one it opens. */
  link: REMOTE_IMAGE_LINK,
  answer: (imageUrl: string) => [
    'Вот схема подключения:\n\n',
    `![Схема подключения](${imageUrl})\n\n`,
    'Картинка загрузится, только если вы попросите. ',
    `Подробности: [${REMOTE_IMAGE_LINK.text}](${REMOTE_IMAGE_LINK.target}).`,
  ],
} as const;

async function remoteImage(turn: Turn): Promise<void> {
  turn.start();
  turn.think(REMOTE_IMAGE.thinking);
  await turn.pause(THINK_MS);
  await streamAnswer(turn, REMOTE_IMAGE.answer(`${turn.publicBaseUrl}${REMOTE_IMAGE.imagePath}`));
  turn.complete();
}

export const ASKER = {
  thinking: 'Чтобы подобрать площадку, нужно знать город.',
  question: 'В каком **городе** провести встречу?',
  formQuestion: (city: string) =>
    `Город: ${city}. Осталось уточнить детали бронирования — заполните форму.`,
  schema: {
    type: 'object',
    title: 'Бронирование',
    properties: {
      guests: { type: 'integer', title: 'Сколько гостей', minimum: 1, maximum: 50 },
      format: { title: 'Формат', enum: ['Переговорная', 'Конференц-зал', 'Онлайн'] },
      catering: { type: 'boolean', title: 'Нужен кофе-брейк' },
      note: { type: 'string', title: 'Пожелания', maxLength: 200 },
    },
    required: ['guests', 'format'],
  },
  answer: (data: Record<string, unknown>) =>
    `Готово: забронировано «${String(data.format)}» на ${String(data.guests)} гостей${data.catering === true ? ', с кофе-брейком' : ''}.`,
  /** When the answer to the form came without its values. */
  noForm: 'Форма пришла пустой, бронирую переговорную на 2 гостей.',
} as const;

/**
 * Asks a plain question, then a form (a required whole number, a required choice, a yes/no and an
 * optional text) on the same task, then answers with what the form said.
 */
async function asker(turn: Turn): Promise<void> {
  turn.start();
  if (!turn.continuing) {
    turn.think(ASKER.thinking);
    await turn.pause(THINK_MS);
    turn.ask(ASKER.question);
    return;
  }
  const data = turn.userData;
  if (!data) {
    await turn.pause(THINK_MS);
    turn.ask(ASKER.formQuestion(turn.userText.trim().slice(0, 100)), { ...ASKER.schema });
    return;
  }
  await turn.pause(THINK_MS);
  turn.answer(data.guests !== undefined ? ASKER.answer(data) : ASKER.noForm, { last: true });
  await turn.pause(CHUNK_MS);
  turn.complete();
}

export const SIGNER = {
  thinking: 'Для ответа нужен доступ к вашему календарю.',
  signIn:
    'Чтобы прочитать встречи, разрешите агенту доступ к календарю. Откройте страницу входа и нажмите «Разрешить».',
  afterSignIn: 'Доступ получен, читаю календарь.',
  answer: 'В календаре на сегодня две встречи: 10:00 — планёрка, 15:30 — созвон с командой.',
  expired: 'Время на вход истекло: доступ не получен.',
  /** How long the agent waits for the consent, in real milliseconds whatever the speed. */
  waitMs: 5 * 60_000,
} as const;

/**
 * Asks for a sign-in at the local consent page and waits there; once the page's "Разрešить" is
 * pressed the task continues and completes on its own, without a new message.
 */
async function signer(turn: Turn): Promise<void> {
  turn.start();
  turn.think(SIGNER.thinking);
  await turn.pause(THINK_MS);
  const token = consentDesk.open();
  try {
    turn.askSignIn(SIGNER.signIn, `${turn.publicBaseUrl}/consent/${token}`);
    const deadline = new AbortController();
    const timer = setTimeout(() => deadline.abort(), SIGNER.waitMs);
    const stop = () => deadline.abort();
    turn.signal.addEventListener('abort', stop, { once: true });
    const granted = await consentDesk.whenGranted(token, deadline.signal);
    clearTimeout(timer);
    turn.signal.removeEventListener('abort', stop);
    if (!granted) {
      if (turn.signal.aborted) return;
      turn.fail(SIGNER.expired);
      return;
    }
  } finally {
    consentDesk.close(token);
  }
  turn.think(SIGNER.afterSignIn);
  await turn.pause(THINK_MS);
  turn.answer(SIGNER.answer, { last: true });
  await turn.pause(CHUNK_MS);
  turn.complete();
}

export const REFUSER = {
  thinking: 'Проверяю, входит ли запрос в мои полномочия.',
  reason: 'Не могу выполнить: перевод денег вне моих полномочий. Обратитесь в финансовый отдел.',
} as const;

async function refuser(turn: Turn): Promise<void> {
  turn.start();
  turn.think(REFUSER.thinking);
  await turn.pause(THINK_MS);
  turn.reject(REFUSER.reason);
}

export const AGENT_SCRIPTS: Record<AgentSlug, AgentScript> = {
  assistant,
  reasoner,
  toolsmith,
  approver,
  failing,
  'failing-silent': failingSilent,
  blocking,
  'long-runner': longRunner,
  markdown,
  'rest-agent': simple(REST_AGENT.thinking, REST_AGENT.answer),
  'internal-host': simple(INTERNAL_HOST.thinking, INTERNAL_HOST.answer),
  'extended-card': simple(EXTENDED_CARD.thinking, EXTENDED_CARD.answer),
  'a2a-v1': simple(A2A_V1.thinking, A2A_V1.answer),
  'forged-data': forgedData,
  'remote-image': remoteImage,
  asker,
  signer,
  refuser,
};
