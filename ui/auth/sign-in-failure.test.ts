import { ErrorResponse, ErrorTimeout } from 'oidc-client-ts';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n, initLocalization } from '../i18n';
import { SignInCheckError } from './id-token-check';
import { signInFailureText } from './sign-in-failure';
import { LOOPBACK_TIMEOUT_TEXT } from './sign-in';

beforeAll(() => {
  initLocalization();
});

const UNREACHABLE = 'Сервер входа недоступен. Проверьте подключение и попробуйте снова.';
const UNEXPECTED = 'Сервер входа ответил неожиданно. Попробуйте позже.';

describe('the text a failed sign-in shows', () => {
  it.each([
    ['a time-out', new ErrorTimeout('Network timed out'), UNREACHABLE],
    ['a failed fetch', new TypeError('Failed to fetch'), UNREACHABLE],
    [
      'an HTML page instead of JSON',
      new Error('Invalid response Content-Type: text/html, from URL: http://idp/token'),
      UNEXPECTED,
    ],
    ['broken JSON', new SyntaxError('JSON Parse error: Unexpected identifier'), UNEXPECTED],
    ['a server error', new Error('Bad Gateway (502)'), UNEXPECTED],
    ['a refused code exchange', new ErrorResponse({ error: 'invalid_grant' }), UNEXPECTED],
    [
      'a refused token',
      new SignInCheckError('Sign-in refused: the ID token has expired.'),
      'Вход отклонён: ответ сервера входа не прошёл проверку.',
    ],
    [
      'an unknown state',
      new Error('No matching state found in storage'),
      'Вход устарел или был начат в другом окне. Начните вход заново.',
    ],
    [
      'the provider’s own error',
      new Error('OAuth error: <b>denied</b>'),
      'OAuth error: <b>denied</b>',
    ],
    ['the fixed wait text', new Error(LOOPBACK_TIMEOUT_TEXT), LOOPBACK_TIMEOUT_TEXT],
    ['a host text', new Error('Порт 8877 занят'), 'Порт 8877 занят'],
  ])('should word %s for the user and log the technical text', (_name, error, text) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(signInFailureText(error)).toBe(text);
    if (text !== error.message)
      expect(warn).toHaveBeenCalledWith(expect.stringContaining(error.message));
    else expect(warn).not.toHaveBeenCalled();
    warn.mockRestore();
  });

  it('should speak English when the interface does', async () => {
    await i18n.changeLanguage('en');
    try {
      expect(signInFailureText(new TypeError('Failed to fetch'))).toBe(
        'The sign-in server cannot be reached. Check the connection and try again.',
      );
    } finally {
      await i18n.changeLanguage('ru');
    }
  });
});
