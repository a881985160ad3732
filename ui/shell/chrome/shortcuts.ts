/**
 * Keyboard shortcuts of the main layout. Keys are matched by their physical position
 * (`KeyboardEvent.code`), so they work the same with a Russian layout.
 */
import { useEffect, useRef } from 'react';

export type ShortcutAction = 'search' | 'newChat' | 'toggleSidebar';

/** As shown in tooltips. */
export const SHORTCUT_HINTS: Record<ShortcutAction, string> = {
  search: 'Ctrl+K',
  newChat: 'Ctrl+Shift+O',
  toggleSidebar: 'Ctrl+B',
};

/** The action a key press asks for, if any (Ctrl, or Cmd on a Mac keyboard). */
export function shortcutFor(
  event: Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>,
): ShortcutAction | undefined {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return undefined;
  if (event.code === 'KeyK' && !event.shiftKey) return 'search';
  if (event.code === 'KeyB' && !event.shiftKey) return 'toggleSidebar';
  if (event.code === 'KeyO' && event.shiftKey) return 'newChat';
  return undefined;
}

/** Runs `handlers` for the shortcuts pressed anywhere in the page while the caller is mounted. */
export function useShortcuts(handlers: Record<ShortcutAction, () => void>): void {
  const current = useRef(handlers);
  useEffect(() => {
    current.current = handlers;
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.repeat) return;
      const action = shortcutFor(event);
      if (!action) return;
      event.preventDefault();
      current.current[action]();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}

/**
 * The new-chat view of the agent the page shows ("/chat?agentId=…&chatId=", the empty chat id
 * being the draft of a new chat; "/local-chat" for a local agent), or undefined when the page
 * shows no agent.
 */
export function newChatPath(pathname: string, search: string): string | undefined {
  if (pathname !== '/chat' && pathname !== '/local-chat') return undefined;
  const agentId = new URLSearchParams(search).get('agentId');
  if (!agentId) return undefined;
  return `${pathname}?agentId=${encodeURIComponent(agentId)}&chatId=`;
}
