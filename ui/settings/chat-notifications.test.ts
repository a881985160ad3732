import { renderHook } from '@testing-library/react';
import { createElement, type ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host/testing/fake-host';
import {
  notifyChatActivity,
  useOpenChatFromNotifications,
  type ChatActivity,
} from './chat-notifications';
import { ScreenHostProvider } from './screen-host';
import type { SettingsStorage } from './storage';

let host: FakeHost;
const stored = new Map<string, string>();
const storage: SettingsStorage = {
  getItem: (key) => stored.get(key) ?? null,
  setItem: (key, value) => void stored.set(key, value),
};

beforeEach(() => {
  stored.clear();
  host = createFakeHost({ 'notification.show': () => null });
});

const chat = { title: 'Юрист', text: 'Ответ готов', path: '/chat?agentId=a1&chatId=c1' };
const unfocused = () => false;
const notify = (activity: ChatActivity, isFocused = unfocused) =>
  notifyChatActivity(activity, { storage, notifications: host.host.notifications, isFocused });
const shown = () => host.calls.filter((call) => call.cmd === 'notification.show');

describe('notifyChatActivity', () => {
  it('shows the chat in a notification only while the window is not focused and the switch is on', async () => {
    expect(await notify(chat, () => true)).toBe('focused');
    stored.set('@zentrova/notifications-new-message', 'false');
    expect(await notify(chat)).toBe('switched-off');
    expect(shown()).toEqual([]);

    // Anything but "false" leaves the switch on, as for the other switches.
    stored.set('@zentrova/notifications-new-message', 'FALSE');
    expect(await notify(chat)).toBe('shown');
    expect(shown()[0]?.args).toEqual({ title: 'Юрист', body: 'Ответ готов', path: chat.path });
  });

  it('names an unnamed chat "New chat" and clips an overlong title and text', async () => {
    await notify({ ...chat, title: '  ', text: 'я'.repeat(2001) });
    await notify({ ...chat, title: 'т'.repeat(201), text: 'ok' });
    const [first, second] = shown().map((call) => call.args);
    expect(first?.title).toBe('Новый чат');
    expect([...(first?.body as string)]).toHaveLength(2000);
    expect((first?.body as string).endsWith('…')).toBe(true);
    expect([...(second?.title as string)]).toHaveLength(200);
  });

  it.each([
    '//evil.example/chat',
    'https://evil.example/',
    'javascript:alert(1)',
    '/chat\nX-Injected: 1',
    '/chat\r',
    '/chat\\..\\..',
    `/chat?${'a'.repeat(2048)}`,
  ])('refuses the path %j as the chat to open', async (path) => {
    expect(await notify({ ...chat, path })).toBe('rejected-path');
    expect(shown()).toEqual([]);
  });

  it('passes a host failure on to the caller', async () => {
    host.handle({
      'notification.show': () => {
        throw new Error('Desktop notifications are unavailable: no session bus');
      },
    });
    await expect(notify(chat)).rejects.toThrow(/no session bus/);
  });
});

describe('useOpenChatFromNotifications', () => {
  it('opens the chat of an activated notification, and nothing for a foreign address', () => {
    const navigate = vi.fn();
    const wrapper = ({ children }: { children: ReactNode }) =>
      createElement(ScreenHostProvider, { host: host.host, children });
    const { unmount } = renderHook(() => useOpenChatFromNotifications(navigate), { wrapper });
    host.emit('notification-activated', { path: chat.path });
    host.emit('notification-activated', { path: '//evil.example' });
    host.emit('notification-activated', 'not an object');
    expect(navigate.mock.calls).toEqual([[chat.path]]);
    unmount();
    expect(host.listenerCount('notification-activated')).toBe(0);
  });
});
