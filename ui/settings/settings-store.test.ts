import { beforeEach, describe, expect, it } from 'vitest';
import { browserHost, createFakeHost } from '../host/testing/fake-host';
import { createStoreStorageAdapter } from '../storage/app-store';
import { fakeAppStoreHost } from '../storage/testing/fake-app-store-host';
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
import { browserSettingsStorage, type SettingsStorage } from './storage';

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
    expect(await loadAppearanceSettings(mapStorage(stored).storage)).toEqual(expected);
  });

  it('gives all three defaults when the store cannot be read', async () => {
    expect(await loadAppearanceSettings(failingStorage)).toEqual({
      themePreference: 'system',
      textSize: 'Large',
      bold: false,
    });
  });

  it('writes the texts as stored, and the reset touches only the font settings, size first', async () => {
    const { storage, writes } = mapStorage();
    await saveThemePreference(storage, 'dark');
    await saveTextSize(storage, 'Small');
    await saveBold(storage, true);
    await resetFontSettings(storage);
    expect(writes).toEqual([
      ['@zentrova/theme-preference', 'dark'],
      ['@zentrova/text-size', 'Small'],
      ['@zentrova/bold', 'true'],
      ['@zentrova/text-size', 'Large'],
      ['@zentrova/bold', 'false'],
    ]);
  });

  it('lets a write failure reach the caller', async () => {
    await expect(saveBold(failingStorage, true)).rejects.toThrow('No space left on device');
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
    expect(await loadAppSettings(mapStorage(stored).storage)).toEqual(expected);
  });

  it('gives both defaults when the store cannot be read, and writes "true" or "false"', async () => {
    expect(await loadAppSettings(failingStorage)).toEqual({
      tactileFeedback: true,
      spellCheck: true,
    });
    const { storage, data } = mapStorage();
    await saveTactileFeedback(storage, false);
    await saveSpellCheck(storage, true);
    expect(Object.fromEntries(data)).toEqual({
      '@zentrova/tactile-feedback': 'false',
      '@zentrova/spell-check': 'true',
    });
  });
});

describe('settings storage', () => {
  it('uses the browser local storage outside the desktop host', async () => {
    localStorage.setItem('@zentrova/theme-preference', 'dark');
    const storage = browserSettingsStorage();
    expect((await loadAppearanceSettings(storage)).themePreference).toBe('dark');
    await saveTextSize(storage, 'xSmall');
    expect(localStorage.getItem('@zentrova/text-size')).toBe('xSmall');
  });

  it('keeps the settings in the app store file through its adapter', async () => {
    const app = fakeAppStoreHost();
    const storage = createStoreStorageAdapter(app.handle('zentrova.app.json'));
    await saveThemePreference(storage, 'light');
    await saveBold(storage, true);
    expect(app.value('@zentrova/theme-preference')).toBe('light');
    expect(app.value('@zentrova/bold')).toBe('true');
    expect(await loadAppearanceSettings(storage)).toEqual({
      themePreference: 'light',
      textSize: 'Large',
      bold: true,
    });
    expect(localStorage.length).toBe(0);
  });
});

describe('hapticPulse', () => {
  it('requests one pulse from the host only when enabled, and ignores a failure', async () => {
    const host = createFakeHost({ haptic_feedback: () => null });
    const { app } = host.host;
    await hapticPulse(app, true);
    await hapticPulse(app, false);
    expect(host.calls.map((call) => call.cmd)).toEqual(['haptic_feedback']);
    host.handle({
      haptic_feedback: () => {
        throw new Error('Command haptic_feedback not found');
      },
    });
    await expect(hapticPulse(app, true)).resolves.toBeUndefined();
  });

  it('does nothing outside the desktop host', async () => {
    await expect(hapticPulse(browserHost().app, true)).resolves.toBeUndefined();
  });
});
