import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, removeFakeHost } from '../host/fake-host';
import { createStoreStorageAdapter, resetStoreHandlesForTests } from '../auth/app-store';
import { fakeAppStoreHost } from '../auth/testing/fake-app-store-host';
import {
  hapticPulse,
  loadAppSettings,
  loadAppearanceSettings,
  resetFontSettings,
  saveBold,
  saveSpellCheck,
  saveTactileFeedback,
  saveTextSize,
  saveThemePreference,
} from './settings-store';
import { setSettingsStorage, type SettingsStorage } from './storage';

/** A storage over a map that records every write in order. */
function mapStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const writes: [string, string][] = [];
  const storage: SettingsStorage = {
    getItem: async (key) => data.get(key) ?? null,
    setItem: async (key, value) => {
      writes.push([key, value]);
      data.set(key, value);
    },
  };
  return { storage, data, writes };
}

const failingStorage: SettingsStorage = {
  getItem: () => Promise.reject(new Error('store unavailable')),
  setItem: () => Promise.reject(new Error('No space left on device')),
};

beforeEach(() => localStorage.clear());
afterEach(async () => {
  await setSettingsStorage(undefined);
  removeFakeHost();
  resetStoreHandlesForTests();
});

describe('appearance settings', () => {
  it.each([
    ['a fresh installation', {}, { themePreference: 'system', textSize: 'Large', bold: false }],
    [
      'stored values',
      {
        '@zentrova/theme-preference': 'dark',
        '@zentrova/text-size': 'xxxLarge',
        '@zentrova/bold': 'true',
      },
      { themePreference: 'dark', textSize: 'xxxLarge', bold: true },
    ],
    [
      'values outside their sets',
      {
        '@zentrova/theme-preference': 'Dark',
        '@zentrova/text-size': 'huge',
        '@zentrova/bold': 'TRUE',
      },
      { themePreference: 'system', textSize: 'Large', bold: false },
    ],
    [
      '"false" for bold',
      { '@zentrova/theme-preference': 'light', '@zentrova/bold': 'false' },
      { themePreference: 'light', textSize: 'Large', bold: false },
    ],
  ])('reads %s', async (_case, stored, expected) => {
    await setSettingsStorage(mapStorage(stored).storage);
    expect(await loadAppearanceSettings()).toEqual(expected);
  });

  it('gives all three defaults when the store cannot be read', async () => {
    await setSettingsStorage(failingStorage);
    expect(await loadAppearanceSettings()).toEqual({
      themePreference: 'system',
      textSize: 'Large',
      bold: false,
    });
  });

  it('writes the texts as stored, and the reset touches only the font settings, size first', async () => {
    const { storage, writes } = mapStorage();
    await setSettingsStorage(storage);
    await saveThemePreference('dark');
    await saveTextSize('Small');
    await saveBold(true);
    await resetFontSettings();
    expect(writes).toEqual([
      ['@zentrova/theme-preference', 'dark'],
      ['@zentrova/text-size', 'Small'],
      ['@zentrova/bold', 'true'],
      ['@zentrova/text-size', 'Large'],
      ['@zentrova/bold', 'false'],
    ]);
  });

  it('lets a write failure reach the caller', async () => {
    await setSettingsStorage(failingStorage);
    await expect(saveBold(true)).rejects.toThrow('No space left on device');
  });
});

describe('app settings', () => {
  it.each([
    ['a fresh installation', {}, { tactileFeedback: true, spellCheck: true }],
    [
      'both off',
      { '@zentrova/tactile-feedback': 'false', '@zentrova/spell-check': 'false' },
      { tactileFeedback: false, spellCheck: false },
    ],
    [
      'unknown texts',
      { '@zentrova/tactile-feedback': 'no', '@zentrova/spell-check': 'FALSE' },
      { tactileFeedback: true, spellCheck: true },
    ],
  ])('reads %s', async (_case, stored, expected) => {
    await setSettingsStorage(mapStorage(stored).storage);
    expect(await loadAppSettings()).toEqual(expected);
  });

  it('gives both defaults when the store cannot be read, and writes "true" or "false"', async () => {
    await setSettingsStorage(failingStorage);
    expect(await loadAppSettings()).toEqual({ tactileFeedback: true, spellCheck: true });
    const { storage, data } = mapStorage();
    await setSettingsStorage(storage);
    await saveTactileFeedback(false);
    await saveSpellCheck(true);
    expect(Object.fromEntries(data)).toEqual({
      '@zentrova/tactile-feedback': 'false',
      '@zentrova/spell-check': 'true',
    });
  });
});

describe('settings storage', () => {
  it('uses the browser storage until a storage is bound', async () => {
    localStorage.setItem('@zentrova/theme-preference', 'dark');
    expect((await loadAppearanceSettings()).themePreference).toBe('dark');
    await saveTextSize('xSmall');
    expect(localStorage.getItem('@zentrova/text-size')).toBe('xSmall');
  });

  it('keeps the settings in the app store file once bound to its adapter', async () => {
    const app = fakeAppStoreHost();
    await setSettingsStorage(createStoreStorageAdapter('zentrova.app.json'));
    await saveThemePreference('light');
    await saveBold(true);
    expect(app.value('@zentrova/theme-preference')).toBe('light');
    expect(app.value('@zentrova/bold')).toBe('true');
    expect(await loadAppearanceSettings()).toEqual({
      themePreference: 'light',
      textSize: 'Large',
      bold: true,
    });
    expect(localStorage.length).toBe(0);
  });
});

describe('hapticPulse', () => {
  it('requests one pulse from the host only when enabled, and ignores a failure', async () => {
    const host = installFakeHost({ haptic_feedback: () => null });
    await hapticPulse(true);
    await hapticPulse(false);
    expect(host.calls.map((call) => call.cmd)).toEqual(['haptic_feedback']);
    host.handle({
      haptic_feedback: () => {
        throw new Error('Command haptic_feedback not found');
      },
    });
    await expect(hapticPulse(true)).resolves.toBeUndefined();
  });

  it('does nothing outside the desktop host', async () => {
    await expect(hapticPulse(true)).resolves.toBeUndefined();
  });
});
