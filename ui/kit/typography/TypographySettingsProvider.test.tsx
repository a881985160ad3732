import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { TypographySettingsProvider, useTypographySettings } from './TypographySettingsProvider';

describe('TypographySettingsProvider', () => {
  it('should keep the pair itself without a callback, starting at "Large" and regular', () => {
    const { result } = renderHook(() => useTypographySettings(), {
      wrapper: ({ children }: { children: ReactNode }) => (
        <TypographySettingsProvider>{children}</TypographySettingsProvider>
      ),
    });
    expect([result.current.textSize, result.current.bold]).toEqual(['Large', false]);
    // Both in one event: the second change must not undo the first.
    act(() => {
      result.current.setTextSize('xxxLarge');
      result.current.setBold(true);
    });
    expect([result.current.textSize, result.current.bold]).toEqual(['xxxLarge', true]);
    expect(result.current.onSettingsChange).toBeUndefined();
  });

  it('should hand each change to the owner as the whole new pair', () => {
    const onSettingsChange = vi.fn();
    const { result } = renderHook(() => useTypographySettings(), {
      wrapper: ({ children }: { children: ReactNode }) => (
        <TypographySettingsProvider textSize="Small" bold onSettingsChange={onSettingsChange}>
          {children}
        </TypographySettingsProvider>
      ),
    });
    act(() => {
      result.current.setTextSize('xLarge');
      result.current.setBold(false);
    });
    expect(onSettingsChange.mock.calls).toEqual([
      [{ textSize: 'xLarge', bold: true }],
      [{ textSize: 'xLarge', bold: false }],
    ]);
    // The owner kept its values, so the provider still shows them.
    expect([result.current.textSize, result.current.bold]).toEqual(['Small', true]);
    expect(result.current.onSettingsChange).toBe(onSettingsChange);
  });

  it('should report use outside its provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useTypographySettings())).toThrow(
      'useTypographySettings must be used within TypographySettingsProvider',
    );
    vi.restoreAllMocks();
  });
});
