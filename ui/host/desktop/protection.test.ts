import { describe, expect, it } from 'vitest';
import { browserHost, createFakeHost } from '../testing/fake-host';

describe('protection', () => {
  it('sends the text and the protected value under their keys', async () => {
    const fake = createFakeHost({
      'protection.protect': (a) => `P(${String(a.text)})`,
      'protection.unprotect': (a) => String(a.data).slice(2, -1),
    });
    const { protect, unprotect } = fake.host.protection;
    const sealed = await protect('{"accessToken":"a"}');
    expect(sealed).toBe('P({"accessToken":"a"})');
    expect(await unprotect(sealed)).toBe('{"accessToken":"a"}');
    expect(fake.calls.map((c) => c.cmd)).toEqual(['protection.protect', 'protection.unprotect']);
  });

  it('passes a failed unprotect through as a rejection', async () => {
    const fake = createFakeHost({
      'protection.unprotect': () => {
        throw new Error('The protected value is damaged or was made by another key');
      },
    });
    await expect(fake.host.protection.unprotect('xx')).rejects.toThrow('damaged');
  });

  it('is unavailable outside the desktop host', async () => {
    const { protect, unprotect } = browserHost().protection;
    await expect(protect('x')).rejects.toMatchObject({ code: 'unavailable' });
    await expect(unprotect('x')).rejects.toMatchObject({ code: 'unavailable' });
  });
});
