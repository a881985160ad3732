import { describe, expect, it } from 'vitest';
import { resolveConsoleBase } from './clients';

describe('resolveConsoleBase', () => {
  it.each([
    ['a browser on 127.0.0.1', false, { protocol: 'http:', hostname: '127.0.0.1' }, ''],
    ['a browser on localhost over https', false, { protocol: 'https:', hostname: 'localhost' }, ''],
    ['a browser on [::1]', false, { protocol: 'http:', hostname: '[::1]' }, ''],
    [
      'a browser elsewhere',
      false,
      { protocol: 'https:', hostname: 'app.example.test' },
      'http://127.0.0.1:8800',
    ],
    [
      'the desktop host',
      true,
      { protocol: 'zentrova-app:', hostname: 'localhost' },
      'http://127.0.0.1:8800',
    ],
  ])('should give the base for %s', (_name, inHost, location, expected) => {
    expect(resolveConsoleBase(inHost, location)).toBe(expected);
  });
});
