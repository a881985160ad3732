import { act, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEffect, useState, type ReactNode } from 'react';
import {
  DARK_SCHEME_QUERY,
  TEXT_STYLES,
  Text,
  ThemeProvider,
  TypographySettingsProvider,
  textMetrics,
  type TextSize,
  type TextStyleName,
} from '../kit';
import { installFakeMedia, type FakeMedia } from '../kit/testing/fake-media';
import { DecorationScreen } from './DecorationScreen';
import { loadAppearanceSettings, type AppearanceSettings } from './settings-store';
import { SettingsStorageProvider, type SettingsStorage } from './storage';

configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const STYLE_NAMES = Object.keys(TEXT_STYLES) as TextStyleName[];

let media: FakeMedia;

beforeEach(() => {
  localStorage.clear();
  media = installFakeMedia({ [DARK_SCHEME_QUERY]: false });
});

afterEach(() => {
  media.restore();
  localStorage.clear();
});

/** Local storage, or a refusing one once `refuse` is set. */
let refuseWrites = false;
const storage: SettingsStorage = {
  getItem: (key) => localStorage.getItem(key),
  setItem: async (key, value) => {
    if (refuseWrites) throw new Error('store.save: Read-only file system');
    localStorage.setItem(key, value);
  },
};

/**
 * The appearance state as the root layout keeps it: read from the store once, handed to the theme
 * and typography providers, the body's theme attribute following the resolved mode.
 */
function AppearanceRoot({ children }: { children: ReactNode }) {
  const [appearance, setAppearance] = useState<AppearanceSettings | null>(null);
  useEffect(() => {
    void loadAppearanceSettings(storage).then(setAppearance);
  }, []);
  if (!appearance) return null;
  return (
    <ThemeProvider
      preference={appearance.themePreference}
      onPreferenceChange={(themePreference) =>
        setAppearance((current) => current && { ...current, themePreference })
      }
      onModeChange={(mode) => document.body.setAttribute('data-theme', mode)}
    >
      <TypographySettingsProvider
        textSize={appearance.textSize}
        bold={appearance.bold}
        onSettingsChange={({ textSize, bold }) =>
          setAppearance(
            (current) => current && { ...current, textSize: textSize as TextSize, bold },
          )
        }
      >
        {children}
      </TypographySettingsProvider>
    </ThemeProvider>
  );
}

/** The screen inside the root's appearance state, with one text of every kit style beside it. */
async function renderScreen(stored: Record<string, string> = {}) {
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  refuseWrites = false;
  render(
    <SettingsStorageProvider storage={storage}>
      <AppearanceRoot>
        <DecorationScreen />
        {STYLE_NAMES.map((style) => (
          <Text key={style} textStyle={style} data-testid={`probe-${style}`}>
            {style}
          </Text>
        ))}
      </AppearanceRoot>
    </SettingsStorageProvider>,
  );
  await screen.findByTestId('decoration-screen');
}

const slider = () => screen.getByRole('slider', { name: 'Размер текста' });
const tile = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const autoSwitch = () => screen.getByRole('switch', { name: 'Автоматически' });

function expectEveryStyleAt(textSize: TextSize) {
  for (const style of STYLE_NAMES) {
    const { fontSize, lineHeight } = textMetrics(style, textSize);
    const probe = screen.getByTestId(`probe-${style}`);
    expect([probe.style.fontSize, probe.style.lineHeight], style).toEqual([
      `${fontSize}px`,
      `${lineHeight}px`,
    ]);
  }
}

describe('DecorationScreen', () => {
  it('follows a change of the system scheme live while "system" is chosen, tiles disabled', async () => {
    await renderScreen();
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('light'));
    expect(autoSwitch().getAttribute('aria-checked')).toBe('true');
    expect(tile('Светлый').disabled && tile('Тёмный').disabled).toBe(true);

    act(() => media.set(DARK_SCHEME_QUERY, true));
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('dark'));
    expect(tile('Светлый').disabled && tile('Тёмный').disabled).toBe(true);
    // Each card keeps its own mode whatever the interface shows.
    const [light, dark] = screen.getAllByTestId('theme-preview');
    expect(light?.style.background).toBe('rgba(255, 255, 255, 1)');
    expect(dark?.style.background).toBe('rgba(30, 30, 30, 1)');
  });

  it('chooses light when "Automatically" is turned off on a dark system, then dark by its tile', async () => {
    media.set(DARK_SCHEME_QUERY, true);
    await renderScreen();
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('dark'));
    fireEvent.click(autoSwitch());
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('light'));
    expect(localStorage.getItem('@zentrova/theme-preference')).toBe('light');
    expect(tile('Светлый').getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(tile('Тёмный'));
    await waitFor(() => expect(document.body.getAttribute('data-theme')).toBe('dark'));
    expect(localStorage.getItem('@zentrova/theme-preference')).toBe('dark');
  });

  it('changes every text style at once when the slider moves from 3 to 6, and stores the size', async () => {
    await renderScreen();
    await waitFor(() => expect(slider().getAttribute('aria-valuenow')).toBe('3'));
    expectEveryStyleAt('Large');
    expect(screen.getByTestId('probe-body').style.fontSize).toBe('15px');

    fireEvent.keyDown(slider(), { key: 'End' });
    await waitFor(() => expect(slider().getAttribute('aria-valuenow')).toBe('6'));
    expectEveryStyleAt('xxxLarge');
    const body = screen.getByTestId('probe-body').style;
    const caption2 = screen.getByTestId('probe-caption2').style;
    expect([body.fontSize, body.lineHeight, caption2.fontSize, caption2.lineHeight]).toEqual([
      '20px',
      '27px',
      '15px',
      '20px',
    ]);
    expect(localStorage.getItem('@zentrova/text-size')).toBe('xxxLarge');

    // The largest size is the end of the scale: one more step changes nothing.
    fireEvent.keyDown(slider(), { key: 'ArrowRight' });
    fireEvent.keyDown(slider(), { key: 'PageUp' });
    await act(async () => {});
    expect(slider().getAttribute('aria-valuenow')).toBe('6');
    expectEveryStyleAt('xxxLarge');
    expect(localStorage.getItem('@zentrova/text-size')).toBe('xxxLarge');
  });

  it('shows a stored text size at its position, and resets size and bold but not the theme', async () => {
    await renderScreen({
      '@zentrova/text-size': 'xxxLarge',
      '@zentrova/bold': 'true',
      '@zentrova/theme-preference': 'dark',
    });
    await waitFor(() => expect(slider().getAttribute('aria-valuenow')).toBe('6'));
    expect(screen.getByTestId('probe-body').style.fontWeight).toBe('700');
    expect(screen.getByRole('switch', { name: 'Жирный шрифт' }).getAttribute('aria-checked')).toBe(
      'true',
    );

    fireEvent.click(screen.getByRole('button', { name: 'Сбросить' }));
    await waitFor(() => expect(slider().getAttribute('aria-valuenow')).toBe('3'));
    expectEveryStyleAt('Large');
    expect(screen.getByTestId('probe-body').style.fontWeight).toBe('400');
    expect(document.body.getAttribute('data-theme')).toBe('dark');
    await waitFor(() => expect(localStorage.getItem('@zentrova/bold')).toBe('false'));
    expect(localStorage.getItem('@zentrova/text-size')).toBe('Large');
    expect(localStorage.getItem('@zentrova/theme-preference')).toBe('dark');
  });

  it('keeps the choice on screen and says so when the store refuses the write', async () => {
    await renderScreen();
    await waitFor(() => expect(slider().getAttribute('aria-valuenow')).toBe('3'));
    refuseWrites = true;
    fireEvent.click(screen.getByRole('switch', { name: 'Жирный шрифт' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Не удалось сохранить настройку. Попробуйте ещё раз.',
    );
    expect(screen.getByTestId('probe-body').style.fontWeight).toBe('700');

    // The notice goes with the next write that gets through.
    refuseWrites = false;
    fireEvent.click(screen.getByRole('switch', { name: 'Жирный шрифт' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    await waitFor(() => expect(localStorage.getItem('@zentrova/bold')).toBe('false'));
  });
});
