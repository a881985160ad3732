import { renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { newChatPath, useShortcuts, type ShortcutAction } from './shortcuts';

/** Presses a key on the page with the shortcuts mounted; returns the actions run. */
function press(init: KeyboardEventInit, prevented = false): ShortcutAction[] {
  const ran: ShortcutAction[] = [];
  const { unmount } = renderHook(() =>
    useShortcuts({
      search: () => ran.push('search'),
      newChat: () => ran.push('newChat'),
      toggleSidebar: () => ran.push('toggleSidebar'),
    }),
  );
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  if (prevented) event.preventDefault();
  window.dispatchEvent(event);
  unmount();
  if (ran.length > 0) expect(event.defaultPrevented).toBe(true);
  return ran;
}

describe('keyboard shortcuts', () => {
  it.each([
    ['Ctrl+K', { code: 'KeyK', ctrlKey: true }, ['search']],
    ['Cmd+K', { code: 'KeyK', metaKey: true }, ['search']],
    ['Ctrl+K on a Russian layout', { code: 'KeyK', key: 'л', ctrlKey: true }, ['search']],
    ['Ctrl+B', { code: 'KeyB', ctrlKey: true }, ['toggleSidebar']],
    ['Ctrl+Shift+O', { code: 'KeyO', ctrlKey: true, shiftKey: true }, ['newChat']],
    ['K alone', { code: 'KeyK' }, []],
    ['Ctrl+Alt+K', { code: 'KeyK', ctrlKey: true, altKey: true }, []],
    ['Ctrl+Alt+Shift+O', { code: 'KeyO', ctrlKey: true, altKey: true, shiftKey: true }, []],
    ['Ctrl+Shift+K', { code: 'KeyK', ctrlKey: true, shiftKey: true }, []],
    ['Ctrl+Shift+B', { code: 'KeyB', ctrlKey: true, shiftKey: true }, []],
    ['Ctrl+O', { code: 'KeyO', ctrlKey: true }, []],
    ['Shift+O', { code: 'KeyO', shiftKey: true }, []],
    ['Ctrl+K held down (a repeat)', { code: 'KeyK', ctrlKey: true, repeat: true }, []],
  ] as [string, KeyboardEventInit, ShortcutAction[]][])('%s runs %j', (_keys, init, actions) => {
    expect(press(init)).toEqual(actions);
  });

  it('leaves a key press that a field already handled', () => {
    expect(press({ code: 'KeyK', ctrlKey: true }, true)).toEqual([]);
  });

  it('stops listening when the layout goes', () => {
    const search = vi.fn();
    const { unmount } = renderHook(() =>
      useShortcuts({ search, newChat: () => {}, toggleSidebar: () => {} }),
    );
    unmount();
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyK', ctrlKey: true }));
    expect(search).not.toHaveBeenCalled();
  });
});

describe('a new chat from the keyboard', () => {
  it.each([
    ['/chat', '?agentId=a1&chatId=c1', '/chat?agentId=a1&chatId='],
    ['/local-chat', '?chatId=c1&agentId=a1', '/local-chat?agentId=a1&chatId='],
    ['/chat', '?agentId=a%26b%23c%20d&chatId=c1', '/chat?agentId=a%26b%23c%20d&chatId='],
    ['/chat', '?agentId=&chatId=c1', undefined],
    ['/chat', '?chatId=c1', undefined],
    ['/settings/appearance', '?agentId=a1', undefined],
    ['/chats', '?agentId=a1', undefined],
  ])('on %s%s opens %s', (pathname, search, draft) => {
    expect(newChatPath(pathname, search)).toBe(draft);
  });
});
