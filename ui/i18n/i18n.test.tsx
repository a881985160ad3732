import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { currentLanguage, hasText, i18n, translate } from './i18n';
import { RichText } from './RichText';

describe('text lookup', () => {
  it('shows Russian, with Russian as the fallback', () => {
    expect(currentLanguage()).toBe('ru');
    expect(i18n.options.fallbackLng).toEqual(['ru']);
    expect(translate('settings.items.logout')).toBe('Выйти');
    expect(translate('developedBy')).toBe('Developed by Miravel');
  });

  it.each([
    ['chat.reasoning.thoughtSeconds', { seconds: 12 }, 'Думал 12 сек.'],
    ['chat.regeneration.versionLabel', { current: 2, total: 3 }, '2 из 3'],
    [
      'confirm.deleteChat.message',
      { name: 'План "Б"' },
      'Чат «План "Б"» и его история будут удалены.',
    ],
    ['validations.noLessThatsymbols', {}, 'Не менее {{value}} символов'],
  ])('fills the placeholders of %s', (key, values, expected) => {
    expect(translate(key, values)).toBe(expected);
  });

  it('falls back to the default text, then to the key itself', () => {
    expect(translate('chat.sources', undefined, 'Sources')).toBe('Sources');
    expect(translate('settings.open', undefined, 'Open settings')).toBe('Открыть настройки');
    expect(translate('nothing.like.this')).toBe('nothing.like.this');
  });

  it('tells which keys have a text', () => {
    expect(hasText('statuses.mcpServer.MCP_SERVER_STATUS_RUNNING')).toBe(true);
    expect(hasText('statuses.mcpServer.MCP_SERVER_STATUS_NEW')).toBe(false);
  });

  it('uses the English table only when the language is set to English', async () => {
    // Not part of the start: the table loads when the language is chosen.
    expect(i18n.hasResourceBundle('en', 'translation')).toBe(false);
    const english = i18n.cloneInstance();
    await english.changeLanguage('en');
    expect(english.language).toBe('en');
    expect(english.t('confirm.deleteAgent.message', { name: 'Scout' })).toBe(
      'Agent "Scout" and all its chats will be permanently removed.',
    );
    // A key the English table lacks would come from the Russian fallback.
    english.addResource('ru', 'translation', 'only.russian', 'Только по-русски');
    expect(english.t('only.russian')).toBe('Только по-русски');
    expect(currentLanguage()).toBe('ru');
  });
});

describe('RichText', () => {
  it('turns the link tags of the login description into the given links and hides the tags', () => {
    render(
      <p data-testid="description">
        <RichText
          i18nKey="login.description"
          links={{
            termsLink: <a href="https://example.test/terms" />,
            privacyLink: <a href="https://example.test/privacy" />,
          }}
        />
      </p>,
    );
    const terms = screen.getByRole('link', { name: 'Условиями использования' });
    expect(terms.getAttribute('href')).toBe('https://example.test/terms');
    expect(
      screen.getByRole('link', { name: 'Политикой конфиденциальности' }).getAttribute('href'),
    ).toBe('https://example.test/privacy');
    expect(screen.getByTestId('description').textContent).toBe(
      'Продолжая вход, вы подтверждаете согласие с Условиями использования и Политикой конфиденциальности.',
    );
  });
});
