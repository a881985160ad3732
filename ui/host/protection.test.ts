import { afterEach, describe, expect, it } from 'vitest';
import { HostUnavailableError } from './bridge';
import { installFakeHost, removeFakeHost } from './fake-host';
import { protect, unprotect } from './protection';

afterEach(removeFakeHost);

describe('protection', () => {
  it('sends the text and the protected value under their keys', async () => {
    const host = installFakeHost({
      'protection.protect': (a) => `P(${String(a.text)})`,
      'protection.unprotect': (a) => String(a.data).slice(2, -1),
    });
    const sealed = await protect('{"accessToken":"a"}');
    expect(sealed).toBe('P({"accessToken":"a"})');
    expect(await unprotect(sealed)).toBe('{"accessToken":"a"}');
    expect(host.calls.map((c) => c.cmd)).toEqual(['protection.protect', 'protection.unprotect']);
  });

  it('passes a failed unprotect through as a rejection', async () => {
    installFakeHost({
      'protection.unprotect': () => {
        throw new Error('The protected value is damaged or was made by another key');
      },
    });
    await expect(unprotect('xx')).rejects.toThrow('damaged');
  });

  it('is unavailable outside the desktop host', async () => {
    await expect(protect('x')).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(unprotect('x')).rejects.toBeInstanceOf(HostUnavailableError);
  });
});
