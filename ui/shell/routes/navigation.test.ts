import { describe, expect, it } from 'vitest';
import { chatPath, loginErrorPath, routeKey, routeOfPagePath } from './navigation';

describe('navigation paths', () => {
  it.each([
    ['/index.html', '/'],
    ['/', '/'],
    ['/login.html', '/login'],
    ['/settings/decoration.html', '/settings/decoration'],
    ['/settings/index.html', '/settings'],
    ['/chat', '/chat'],
  ])('takes the page %s as the route %s', (page, route) => {
    expect(routeOfPagePath(page)).toBe(route);
  });

  it('keys a page by its path and its query string when there is one', () => {
    expect(routeKey('/chat', '?agentId=a&chatId=b')).toBe('/chat?agentId=a&chatId=b');
    expect(routeKey('/settings', '')).toBe('/settings');
    expect(routeKey('/settings', '?')).toBe('/settings');
  });

  it('encodes the ids and messages it puts into query strings', () => {
    expect(chatPath('a b', 'c&d')).toBe('/chat?agentId=a%20b&chatId=c%26d');
    expect(chatPath('agent-1')).toBe('/chat?agentId=agent-1');
    expect(chatPath('agent-1', 'chat-1', '/local-chat')).toBe(
      '/local-chat?agentId=agent-1&chatId=chat-1',
    );
    expect(loginErrorPath('Нет ответа: 504')).toBe(
      '/login?error=%D0%9D%D0%B5%D1%82%20%D0%BE%D1%82%D0%B2%D0%B5%D1%82%D0%B0%3A%20504',
    );
  });
});
