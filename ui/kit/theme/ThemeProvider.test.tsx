import { act, render, renderHook, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeMedia, type FakeMedia } from '../testing/fake-media';
import { DARK_SCHEME_QUERY, ThemeProvider, useTheme } from './ThemeProvider';
import { darkTokens, lightTokens, type ThemePreference } from './tokens';

let media: FakeMedia;
beforeEach(() => {
  media = installFakeMedia({ [DARK_SCHEME_QUERY]: false });
});
afterEach(() => media.restore());

function ModeProbe({ id = 'mode' }: { id?: string }) {
  const { mode, preference } = useTheme();
  return <span data-testid={id}>{`${preference}:${mode}`}</span>;
}

describe('ThemeProvider', () => {
  it('should follow the system scheme live and report the new mode once', () => {
    const onModeChange = vi.fn();
    render(
      <ThemeProvider preference="system" onModeChange={onModeChange}>
        <ModeProbe />
      </ThemeProvider>,
    );
    expect(screen.getByTestId('mode').textContent).toBe('system:light');
    expect(onModeChange.mock.calls).toEqual([['light']]);

    act(() => media.set(DARK_SCHEME_QUERY, true));
    expect(screen.getByTestId('mode').textContent).toBe('system:dark');
    expect(onModeChange.mock.calls).toEqual([['light'], ['dark']]);
  });

  it('should report the mode before the screen is painted', () => {
    // A layout effect runs before paint: by the time render returns the callback has run.
    const seen: string[] = [];
    render(
      <ThemeProvider preference="dark" onModeChange={(mode) => seen.push(mode)}>
        <ModeProbe />
      </ThemeProvider>,
    );
    expect(seen).toEqual(['dark']);
  });

  it('should ignore the system scheme for a fixed preference', () => {
    media.set(DARK_SCHEME_QUERY, true);
    const { result } = renderHook(() => useTheme(), {
      wrapper: ({ children }: { children: ReactNode }) => (
        <ThemeProvider preference="light">{children}</ThemeProvider>
      ),
    });
    expect(result.current.mode).toBe('light');
    expect(result.current.tokens).toBe(lightTokens);
  });

  it('should keep the preference itself without a preference callback', () => {
    const { result } = renderHook(() => useTheme(), {
      wrapper: ({ children }: { children: ReactNode }) => <ThemeProvider>{children}</ThemeProvider>,
    });
    expect(result.current.preference).toBe('system');
    act(() => result.current.setPreference('dark'));
    expect(result.current.preference).toBe('dark');
    expect(result.current.tokens).toBe(darkTokens);
  });

  it('should hand a chosen preference to its owner', () => {
    const seen: ThemePreference[] = [];
    function Owner() {
      const [preference, setPreference] = useState<ThemePreference>('light');
      return (
        <ThemeProvider
          preference={preference}
          onPreferenceChange={(next) => {
            seen.push(next);
            setPreference(next);
          }}
        >
          <Chooser />
        </ThemeProvider>
      );
    }
    function Chooser() {
      const { mode, setPreference } = useTheme();
      return (
        <button type="button" onClick={() => setPreference('dark')}>
          {mode}
        </button>
      );
    }
    render(<Owner />);
    act(() => screen.getByRole('button').click());
    expect(seen).toEqual(['dark']);
    expect(screen.getByRole('button').textContent).toBe('dark');
  });

  it('should draw a nested provider with a fixed preference in its own mode', () => {
    render(
      <ThemeProvider preference="light">
        <ModeProbe id="outer" />
        <ThemeProvider preference="dark">
          <ModeProbe id="inner" />
        </ThemeProvider>
      </ThemeProvider>,
    );
    expect(screen.getByTestId('outer').textContent).toBe('light:light');
    expect(screen.getByTestId('inner').textContent).toBe('dark:dark');
  });

  it('should report use outside a provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useTheme())).toThrow(
      'useTheme must be used within ThemeProvider',
    );
    vi.restoreAllMocks();
  });
});
