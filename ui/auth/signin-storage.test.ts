import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryStorage } from '../storage/sync-storage';
import { PrefixedStorage, createBrowserSignInStorage } from './signin-storage';

const original = {
  local: Object.getOwnPropertyDescriptor(window, 'localStorage'),
  session: Object.getOwnPropertyDescriptor(window, 'sessionStorage'),
};

afterEach(() => {
  vi.useRealTimers();
  for (const [name, descriptor] of [
    ['localStorage', original.local],
    ['sessionStorage', original.session],
  ] as const) {
    if (descriptor) Object.defineProperty(window, name, descriptor);
    else delete (window as unknown as Record<string, unknown>)[name];
  }
  window.localStorage.clear();
  window.sessionStorage.clear();
});

describe('sign-in state outside the host', () => {
  it('should use local storage under the zentrova-oidc prefix and leave other keys alone', () => {
    localStorage.setItem('unrelated', 'keep');
    const storage = createBrowserSignInStorage();
    expect(storage).toBeInstanceOf(PrefixedStorage);
    storage.setItem('oidc.s1', 'record');
    expect(localStorage.getItem('zentrova-oidc::oidc.s1')).toBe('record');
    expect(storage.length).toBe(1);
    expect(storage.key(0)).toBe('oidc.s1');
    storage.clear();
    expect(localStorage.getItem('zentrova-oidc::oidc.s1')).toBeNull();
    expect(localStorage.getItem('unrelated')).toBe('keep');
  });

  it('should fall back to session storage, then to memory', () => {
    const refusing = {
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
    };
    Object.defineProperty(window, 'localStorage', { value: refusing, configurable: true });
    const second = createBrowserSignInStorage();
    second.setItem('oidc.s2', 'r');
    expect(window.sessionStorage.getItem('zentrova-oidc::oidc.s2')).toBe('r');

    Object.defineProperty(window, 'sessionStorage', { value: undefined, configurable: true });
    expect(createBrowserSignInStorage()).toBeInstanceOf(MemoryStorage);
  });
});
