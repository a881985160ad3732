import { currentLanguage } from '../../i18n';

/**
 * Texts of the agent screens that say what went wrong where the shared tables have nothing to
 * say: a catalog entry or the secret list that could not be loaded, a refused rename.
 */
const TEXTS = {
  ru: {
    agentLoadFailed: 'Не удалось загрузить агента',
    retry: 'Повторить',
    secretsLoadFailed: 'Не удалось загрузить список секретов',
    noAgentId: 'Платформа не вернула идентификатор нового агента',
    createFailed: 'Не удалось подключить агента',
    nameTooLong: 'Название не длиннее {{value}} символов',
    deleteFailed: 'Не удалось удалить чат',
    search: 'Поиск',
    renamePlaceholder: 'Название',
    more: 'Ещё',
  },
  en: {
    agentLoadFailed: "Couldn't load the agent",
    retry: 'Try again',
    secretsLoadFailed: "Couldn't load the secrets",
    noAgentId: 'The platform did not return the id of the new agent',
    createFailed: "Couldn't connect the agent",
    nameTooLong: 'At most {{value}} characters',
    deleteFailed: "Couldn't delete the chat",
    search: 'Search',
    renamePlaceholder: 'Name',
    more: 'More',
  },
} as const;

export type AgentScreenText = keyof (typeof TEXTS)['ru'];

export function agentText(key: AgentScreenText, values: Record<string, string | number> = {}) {
  const table = currentLanguage() === 'en' ? TEXTS.en : TEXTS.ru;
  return table[key].replace(/\{\{(\w+)\}\}/g, (whole, name: string) =>
    name in values ? String(values[name]) : whole,
  );
}

/** The platform's own words for a failure when it sent any, else the error's message. */
export function failureText(error: unknown, fallback: string): string {
  const data = (error as { response?: { data?: unknown } } | null)?.response?.data;
  const platformMessage = (data as { message?: unknown } | null)?.message;
  if (typeof platformMessage === 'string' && platformMessage.trim() !== '') return platformMessage;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message.trim() !== '' ? message : fallback;
}
