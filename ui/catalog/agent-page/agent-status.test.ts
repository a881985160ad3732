import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../../i18n';
import { chatsNotice, mcpStatusDisplay } from './agent-status';

afterEach(async () => {
  await i18n.changeLanguage('ru');
});

describe('chatsNotice', () => {
  it.each([
    [undefined, 'chats'],
    ['AGENT_STATUS_RUNNING', 'chats'],
    ['AGENT_STATUS_COOLED', 'chats'],
    ['AGENT_STATUS_ON_CREATION', 'launching'],
    ['AGENT_STATUS_ON_LAUNCHING', 'launching'],
    ['AGENT_STATUS_RESOURCE_ALLOCATION', 'launching'],
    ['AGENT_STATUS_PULLING', 'launching'],
    ['AGENT_STATUS_SUSPENDED', 'unavailable'],
    ['AGENT_STATUS_FAILED', 'unavailable'],
    ['AGENT_STATUS_ON_RESUMING', 'unavailable'],
    ['AGENT_STATUS_SOMETHING_NEW', 'unavailable'],
  ])('should show for %s the %s content', (status, notice) => {
    expect(chatsNotice(status)).toBe(notice);
  });
});

describe('mcpStatusDisplay', () => {
  it.each([
    // [status, English, Russian, accent]
    ['MCP_SERVER_STATUS_COOLED', 'Cooled', 'Подключен', 'indigo'],
    ['MCP_SERVER_STATUS_RUNNING', 'Running', 'Подключен', 'green'],
    ['MCP_SERVER_STATUS_FAILED', 'Failed', 'Ошибка', 'red'],
    ['MCP_SERVER_STATUS_ON_LAUNCHING', 'Launching', 'Запускается', 'blue'],
    ['MCP_SERVER_STATUS_SUSPENDED', 'Suspended', 'Остановлен', 'gray'],
    ['MCP_SERVER_STATUS_FROM_THE_FUTURE', 'Unknown', 'Неизвестно', 'gray'],
    ['constructor', 'Unknown', 'Неизвестно', 'gray'],
    [undefined, 'Unknown', 'Неизвестно', 'gray'],
  ])('should show %s as %s / %s with a %s dot', async (status, english, russian, accent) => {
    expect(mcpStatusDisplay(status)).toEqual({ label: russian, accent });
    await i18n.changeLanguage('en');
    expect(mcpStatusDisplay(status)).toEqual({ label: english, accent });
  });
});
