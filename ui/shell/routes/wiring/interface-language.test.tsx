import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { changeInterfaceLanguage } from '../../../i18n';
import { runningAgent, sessionsOf } from '../../root/testing/app-platform';
import { memorySettingsStorage } from '../../root/testing/test-services';
import { renderApp } from '../../root/testing/render-app';

vi.setConfig({ testTimeout: 30_000 });

// The texts are one table for the page; every test leaves it as a new page finds it.
afterEach(async () => {
  await changeInterfaceLanguage('ru');
  document.documentElement.setAttribute('lang', 'ru');
});

const lang = () => document.documentElement.getAttribute('lang');

describe('the interface language', () => {
  it('is Russian on the page at first, switches to English at once from the settings and stays after a restart', async () => {
    const storage = memorySettingsStorage();
    renderApp('/settings', { services: { settingsStorage: storage.storage } });
    await screen.findByTestId('settings-screen');
    await waitFor(() => expect(lang()).toBe('ru'));
    expect(screen.getByRole('heading', { name: 'Настройки' })).toBeTruthy();

    fireEvent.click(screen.getByRole('radio', { name: 'English' }));
    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeTruthy();
    expect(lang()).toBe('en');
    // The whole page speaks English, the sidebar and the screen alike.
    expect(screen.getByText('Tactile feedback')).toBeTruthy();
    expect(screen.getByText('Agents catalog')).toBeTruthy();
    expect(screen.getByRole('radio', { name: 'English' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(storage.data.get('@zentrova/language')).toBe('en');

    // A new page over the same store: the start-up applies the choice.
    cleanup();
    await changeInterfaceLanguage('ru');
    renderApp('/settings', { services: { settingsStorage: storage.storage } });
    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeTruthy();
    await waitFor(() => expect(lang()).toBe('en'));

    // And back.
    fireEvent.click(screen.getByRole('radio', { name: 'Русский' }));
    expect(await screen.findByRole('heading', { name: 'Настройки' })).toBeTruthy();
    expect(lang()).toBe('ru');
    expect(storage.data.get('@zentrova/language')).toBe('ru');
  });

  it('dates the chats of an agent in the chosen language', async () => {
    const storage = memorySettingsStorage({ '@zentrova/language': 'en' });
    renderApp('/chat?agentId=a1', {
      agents: [runningAgent('a1')],
      sessions: sessionsOf('a1', 1).map((session) => ({
        ...session,
        updatedAt: '2026-03-05T10:00:00Z',
      })),
      services: { settingsStorage: storage.storage },
    });
    const row = await screen.findByTestId('chat-preview');
    expect(row.textContent).toContain('05 March');
    expect(screen.getByRole('radio', { name: 'Chats' })).toBeTruthy();
  });

  it('stays as it was, and says so, when the choice cannot be stored', async () => {
    const storage = memorySettingsStorage();
    storage.storage.setItem = async (key) => {
      if (key === '@zentrova/language') throw new Error('store.save: No space left on device');
    };
    renderApp('/settings', { services: { settingsStorage: storage.storage } });
    await screen.findByTestId('settings-screen');
    fireEvent.click(screen.getByRole('radio', { name: 'English' }));
    expect((await screen.findByRole('alert')).textContent).toContain(
      'Не удалось сохранить настройку',
    );
    expect(lang()).toBe('ru');
    expect(screen.getByRole('heading', { name: 'Настройки' })).toBeTruthy();
  });
});
