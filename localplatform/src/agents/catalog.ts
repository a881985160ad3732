/**
 * The demo agents of the local platform: one agent per behaviour the client has to handle. The
 * console seed and the README read this list; the agents router serves each entry under
 * `/agents/<slug>`.
 */

export const AGENT_SLUGS = [
  'assistant',
  'reasoner',
  'toolsmith',
  'approver',
  'failing',
  'failing-silent',
  'blocking',
  'long-runner',
  'markdown',
  'rest-agent',
  'internal-host',
  'extended-card',
  'a2a-v1',
  'forged-data',
  'remote-image',
  'asker',
  'signer',
  'refuser',
] as const;

export type AgentSlug = (typeof AGENT_SLUGS)[number];

export type TransportName = 'JSONRPC' | 'HTTP+JSON';

export interface DemoAgent {
  slug: AgentSlug;
  /** Display name (the card's `name`). */
  name: string;
  /** The card's `description`, in the interface language. */
  description: string;
  /** What the agent demonstrates, for the README and test authors. */
  shows: string;
  /** Transport of the card's `url`; the other one is listed in `additionalInterfaces`. */
  preferredTransport: TransportName;
  /** `capabilities.streaming`: false makes the client use the blocking "message/send". */
  streaming: boolean;
  /** The card sets `supportsAuthenticatedExtendedCard` and the agent serves an extended card. */
  extendedCard: boolean;
  /** The card advertises a platform-internal host instead of the public URL. */
  internalHost: boolean;
  /**
   * The agent speaks only A2A 1.0: its card lives at "/.well-known/agent-card.json" (the 0.3 path
   * answers 404) and lists 1.0 interfaces only, and it accepts only the 1.0 methods.
   */
  onlyV1: boolean;
}

/**
 * The platform-internal base that the `internal-host` agent advertises in its card. Its host ends
 * with ".internal." followed by the local platform domain ("agents.local.miravel.test"), which is
 * what makes the client treat it as internal and address the agent's public URL instead; the host
 * itself does not resolve.
 */
export const INTERNAL_AGENT_BASE_URL =
  'http://internal-host.internal.agents.local.miravel.test/a2a/internal-host';

const defaults = {
  preferredTransport: 'JSONRPC',
  streaming: true,
  extendedCard: false,
  internalHost: false,
  onlyV1: false,
} as const;

export const DEMO_AGENTS: readonly DemoAgent[] = [
  {
    ...defaults,
    slug: 'assistant',
    name: 'Ассистент',
    description:
      'Универсальный демо-агент: рассуждает, вызывает инструменты и пишет ответ потоком.',
    shows:
      'The all-round exchange: reasoning as status-update text, two tool steps (data parts with id and name, later updated with a response), a second reasoning part, and the answer as cumulative artifact texts.',
  },
  {
    ...defaults,
    slug: 'reasoner',
    name: 'Рассуждатель',
    description: 'Показывает ход рассуждений до ответа.',
    shows:
      'Reasoning streamed as status-update text, first as cumulative texts, then as short appended pieces, followed by a short answer.',
  },
  {
    ...defaults,
    slug: 'toolsmith',
    name: 'Мастер инструментов',
    description: 'Вызывает инструменты; один вызов заканчивается ошибкой.',
    shows:
      'Two tool steps as data parts; the second one is updated with an error response and isError: true.',
  },
  {
    ...defaults,
    slug: 'approver',
    name: 'Агент с подтверждением',
    description: 'Просит разрешения перед необратимым действием.',
    shows:
      'A tool-approval request ("input-required" with a data part of type "tool-approval", a reasoning text and options); the next message that carries the task id answers it ("нет" refuses, anything else approves) and the same task completes.',
  },
  {
    ...defaults,
    slug: 'failing',
    name: 'Сбойный агент',
    description: 'Всегда завершается ошибкой с пояснением.',
    shows: 'A task that fails with a status message explaining the failure.',
  },
  {
    ...defaults,
    slug: 'failing-silent',
    name: 'Молчаливый сбой',
    description: 'Завершается ошибкой без пояснения.',
    shows: 'A task that fails without a status message (the client shows "Task failed").',
  },
  {
    ...defaults,
    slug: 'blocking',
    name: 'Блокирующий агент',
    description: 'Не умеет отвечать потоком: ответ приходит целиком.',
    shows:
      'No streaming capability: the client sends "message/send" and gets the finished task in one reply.',
    streaming: false,
  },
  {
    ...defaults,
    slug: 'long-runner',
    name: 'Долгая задача',
    description: 'Выполняет миграцию в двенадцать этапов; к задаче можно вернуться.',
    shows:
      'A long task (twelve stages, about 18 s at speed 1) whose progress grows as cumulative reasoning and report texts; a client can leave and re-attach with "tasks/resubscribe".',
  },
  {
    ...defaults,
    slug: 'markdown',
    name: 'Markdown-витрина',
    description: 'Отвечает богатым Markdown: таблицы, код, ссылки.',
    shows:
      'Rich markdown streamed as cumulative artifact texts: headings, emphasis, a table, code blocks in TypeScript, Python, Bash, JSON and C++, lists, a quote and links.',
  },
  {
    ...defaults,
    slug: 'rest-agent',
    name: 'REST-агент',
    description: 'Предпочитает транспорт HTTP+JSON.',
    shows: 'A card whose preferred transport is HTTP+JSON (JSON-RPC is the additional interface).',
    preferredTransport: 'HTTP+JSON',
  },
  {
    ...defaults,
    slug: 'internal-host',
    name: 'Агент за внутренним адресом',
    description: 'Карточка указывает внутренний адрес платформы.',
    shows: `A card that advertises the platform-internal host ${INTERNAL_AGENT_BASE_URL}; the client must address the public URL instead.`,
    internalHost: true,
  },
  {
    ...defaults,
    slug: 'extended-card',
    name: 'Агент с расширенной карточкой',
    description: 'Публичная карточка скромная; подробности в расширенной карточке.',
    shows:
      'An authenticated extended card: the card sets supportsAuthenticatedExtendedCard and "agent/getAuthenticatedExtendedCard" returns a card with one more skill.',
    extendedCard: true,
  },
  {
    ...defaults,
    slug: 'a2a-v1',
    name: 'Агент A2A 1.0',
    description: 'Говорит только на A2A 1.0: новая карточка и новые методы.',
    shows:
      "An agent of the protocol's 1.0 generation: no card at /.well-known/agent.json (404), a 1.0 card at /.well-known/agent-card.json, and only the 1.0 methods (SendStreamingMessage, GetTask, ...).",
    onlyV1: true,
  },
  {
    ...defaults,
    slug: 'forged-data',
    name: 'Поддельные данные',
    description: 'Присылает шаг инструмента, чьи данные выдают себя за текст.',
    shows:
      'A tool step whose data part claims to be a text step ({"kind": "text", "text": 42, "name": 7}), then a normal answer: the client keeps it a tool step and shows the answer, live and when the chat is opened again.',
  },
  {
    ...defaults,
    slug: 'remote-image',
    name: 'Картинка с чужого сервера',
    description: 'Отвечает Markdown с картинкой, которую загружают только по просьбе.',
    shows:
      "A markdown answer with an image on another server (the platform's /media/agent-images/diagram.png, which it logs when fetched), which the client requests only when the user asks, and a link whose text names another address than it opens, which asks before it opens.",
  },
  {
    ...defaults,
    slug: 'asker',
    name: 'Агент с вопросами',
    description: 'Задаёт уточняющий вопрос, а затем просит заполнить форму.',
    shows:
      'A question ("input-required" with text only) and then, on the same task, a form: a JSON Schema data part with a required whole number, a required choice (enum), a yes/no and an optional text; the filled form comes back as a data part and the task completes with what it said.',
  },
  {
    ...defaults,
    slug: 'signer',
    name: 'Агент со входом',
    description: 'Просит разрешить доступ к календарю на странице входа.',
    shows:
      'A sign-in ("auth-required") whose message links to the local consent page /consent/<token>; its "Разрешить" lets the task continue and complete on the same stream, without a new message. Cancelling the task ends the wait.',
  },
  {
    ...defaults,
    slug: 'refuser',
    name: 'Агент-отказник',
    description: 'Отказывается выполнять запрос и объясняет почему.',
    shows: 'A task the agent refuses ("rejected") with its reason as the status message.',
  },
];

export function findDemoAgent(slug: string): DemoAgent | undefined {
  return DEMO_AGENTS.find((agent) => agent.slug === slug);
}
