import { describe, expect, it } from 'vitest';
import { AUTH_CONFIG, isAuthConfigured, isLoopbackRedirectUri, resolveAuthConfig } from './config';

describe('isLoopbackRedirectUri', () => {
  it.each([
    ['http://localhost:8877/callback', true],
    ['  http://127.0.0.1:8877/callback ', true],
    ['http://LOCALHOST:8877/callback', true],
    ['https://localhost:8877/callback', false],
    ['http://[::1]:8877/callback', false],
    ['http://example.com/callback', false],
    ['zentrova://oauth', false],
    ['not a url', false],
    ['', false],
  ])('%s -> %s', (text, expected) => {
    expect(isLoopbackRedirectUri(text)).toBe(expected);
  });
});

describe('resolveAuthConfig', () => {
  const base = { authority: ' http://idp/ ', clientId: ' zentrova ', redirectUri: '', scope: '' };

  it('should keep the built-in redirect URI, so the loopback road is taken', () => {
    expect(
      resolveAuthConfig(AUTH_CONFIG, { inDesktopHost: () => true, origin: () => undefined }),
    ).toEqual({
      authority: 'http://127.0.0.1:8800/oidc',
      clientId: 'zentrova',
      redirectUri: 'http://localhost:8877/callback',
      scope: 'openid profile',
    });
    expect(isAuthConfigured()).toBe(true);
  });

  it.each([
    ['inside the host', () => true, () => 'zentrova-app://localhost', 'zentrova://oauth'],
    [
      'in a browser',
      () => false,
      () => 'http://127.0.0.1:1420',
      'http://127.0.0.1:1420/oauth-return',
    ],
    [
      'when the host check fails',
      () => {
        throw new Error('bridge broken');
      },
      () => 'http://x:1',
      'http://x:1/oauth-return',
    ],
    ['without an origin', () => false, () => undefined, 'http://127.0.0.1:1420/oauth-return'],
  ])('should fill an empty redirect URI %s', (_name, inDesktopHost, origin, expected) => {
    const resolved = resolveAuthConfig(base, { inDesktopHost, origin });
    expect(resolved).toEqual({
      authority: 'http://idp/',
      clientId: 'zentrova',
      redirectUri: expected,
      scope: 'openid profile',
    });
  });

  it('should report an incomplete configuration', () => {
    expect(isAuthConfigured({ ...AUTH_CONFIG, authority: '  ' })).toBe(false);
  });
});
