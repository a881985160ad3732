import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import { createElement, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host/testing/fake-host';
import { AuthRuntimeProvider } from './AuthRuntimeContext';
import type { AuthRuntime } from './service';
import { fakeAuthRuntime } from './testing/fake-auth-runtime';

const service = {
  prepareLogin: vi.fn(async () => ({
    authorizationUrl: 'http://127.0.0.1:8800/oidc/auth?state=s1',
  })),
  completeLogin: vi.fn(async () => ({ accessToken: 'at' })),
  logout: vi.fn(async () => {}),
};
const openInSystemBrowser = vi.fn(async (_url: string) => {});

const { cancelSignIn, useLogout } = await import('./session');
const { signIn, SignInCancelledError, LOOPBACK_ALREADY_RUNNING_TEXT, LOOPBACK_TIMEOUT_TEXT } =
  await import('./sign-in');

let host: FakeHost;
let runtime: AuthRuntime;
let order: string[];

beforeEach(() => {
  order = [];
  host = createFakeHost({
    oauth_begin_loopback: (args) => {
      order.push(
        `begin:${String(args.redirectUri)}:${String(args.state)}:listeners=${host.listenerCount('oauth-loopback-callback')}+${host.listenerCount('oauth-loopback-error')}`,
      );
      return null;
    },
    oauth_cancel_loopback: () => {
      order.push('cancel');
      return null;
    },
  });
  runtime = fakeAuthRuntime(service, {
    inDesktopHost: true,
    openInSystemBrowser: (url: string) => openInSystemBrowser(url),
    loopback: host.host.loopback,
    deepLinks: host.host.deepLinks,
  });
  openInSystemBrowser.mockImplementation(async (url) => {
    order.push(`open:${url}`);
  });
  service.completeLogin.mockClear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('loopback sign-in', () => {
  it('should start the receiver with listeners in place, open the browser and complete the callback', async () => {
    const result = signIn(runtime);
    await vi.waitFor(() => expect(order).toHaveLength(2));
    expect(order).toEqual([
      'begin:http://localhost:8877/callback:s1:listeners=1+1',
      'open:http://127.0.0.1:8800/oidc/auth?state=s1',
    ]);
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=c&state=s1');
    await expect(result).resolves.toEqual({ external: true });
    expect(service.completeLogin).toHaveBeenCalledWith(
      'http://localhost:8877/callback?code=c&state=s1',
      {
        skipHydrateSignInStateBeforeSignin: true,
      },
    );
    expect(host.listenerCount('oauth-loopback-callback')).toBe(0);
    expect(host.listenerCount('oauth-loopback-error')).toBe(0);
  });

  it('should refuse a second press while waiting and let the first continue', async () => {
    const first = signIn(runtime);
    await vi.waitFor(() => expect(order).toHaveLength(2));
    await expect(signIn(runtime)).rejects.toThrow(LOOPBACK_ALREADY_RUNNING_TEXT);
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=c&state=s1');
    await expect(first).resolves.toEqual({ external: true });
    // The flag is cleared: a new attempt may start.
    const again = signIn(runtime);
    await vi.waitFor(() => expect(order).toHaveLength(4));
    host.emit('oauth-loopback-error', 'Время ожидания входа истекло (10 мин)');
    await expect(again).rejects.toThrow('Время ожидания входа истекло (10 мин)');
  });

  it('should time out after ten minutes with its own text and remove the listeners', async () => {
    vi.useFakeTimers();
    const result = signIn(runtime).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(599_999);
    expect(host.listenerCount('oauth-loopback-callback')).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await result).toMatchObject({ message: LOOPBACK_TIMEOUT_TEXT });
    expect(host.listenerCount('oauth-loopback-callback')).toBe(0);
    // A late callback changes nothing.
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=late');
    await vi.advanceTimersByTimeAsync(10);
    expect(service.completeLogin).not.toHaveBeenCalled();
  });

  it('should end the wait at once on cancel, ignore a late callback and let a new attempt start', async () => {
    const result = signIn(runtime).catch((e: unknown) => e);
    await vi.waitFor(() => expect(order).toHaveLength(2));
    cancelSignIn(runtime);
    expect(await result).toBeInstanceOf(SignInCancelledError);
    expect(host.listenerCount('oauth-loopback-callback')).toBe(0);
    expect(runtime.running.loopback).toBe(false);
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=late');
    expect(service.completeLogin).not.toHaveBeenCalled();

    // Cancelling with nothing pending changes nothing; the next press starts a new receiver.
    cancelSignIn(runtime);
    const again = signIn(runtime);
    await vi.waitFor(() => expect(order).toHaveLength(5));
    expect(order[2]).toBe('cancel');
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=c&state=s1');
    await expect(again).resolves.toEqual({ external: true });
  });

  // The receiver ends with its own event, or this side ends it: never left listening.
  it.each([
    ['its callback', () => host.emit('oauth-loopback-callback', 'http://x/callback?code=c'), false],
    ['its error event', () => host.emit('oauth-loopback-error', 'accept: x'), false],
    ['a cancel', () => cancelSignIn(runtime), true],
  ])('should end the host receiver only when the wait ends by %s', async (_name, end, ends) => {
    const result = signIn(runtime).catch((e: unknown) => e);
    await vi.waitFor(() => expect(order).toHaveLength(2));
    end();
    await result;
    await vi.waitFor(() => expect(order.includes('cancel')).toBe(ends));
    expect(order.filter((step) => step === 'cancel')).toHaveLength(ends ? 1 : 0);
  });

  it('should end the receiver after a timeout or a browser that does not open', async () => {
    vi.useFakeTimers();
    const timedOut = signIn(runtime).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(await timedOut).toMatchObject({ message: LOOPBACK_TIMEOUT_TEXT });
    expect(order.at(-1)).toBe('cancel');
    vi.useRealTimers();

    order = [];
    openInSystemBrowser.mockRejectedValueOnce(new Error('no browser'));
    await expect(signIn(runtime)).rejects.toThrow('no browser');
    await vi.waitFor(() => expect(order).toEqual([expect.stringMatching(/^begin:/), 'cancel']));
  });

  it('should open no browser when cancelled while the receiver starts', async () => {
    let started!: () => void;
    host.handle({
      oauth_begin_loopback: () =>
        new Promise((resolve) => {
          order.push('begin');
          started = () => resolve(null);
        }),
    });
    const result = signIn(runtime).catch((e: unknown) => e);
    await vi.waitFor(() => expect(order).toEqual(['begin']));
    cancelSignIn(runtime);
    expect(await result).toBeInstanceOf(SignInCancelledError);
    started();
    await new Promise((resolve) => setTimeout(resolve, 10));
    // The cancel follows the begin on the bridge, so the host ends the receiver just started, and
    // no browser opens ("open:" would follow).
    expect(order).toEqual(['begin', 'cancel']);
  });

  it('should start no receiver and open no browser for a request that carries no state', async () => {
    service.prepareLogin.mockResolvedValueOnce({
      authorizationUrl: 'http://127.0.0.1:8800/oidc/auth?client_id=zentrova',
    });
    await expect(signIn(runtime)).rejects.toThrow('The sign-in request carries no state');
    expect(order.filter((step) => step.startsWith('begin') || step.startsWith('open'))).toEqual([]);
    expect(runtime.running.loopback).toBe(false);
  });

  it.each([
    [
      'a refused receiver',
      {
        oauth_begin_loopback: () =>
          Promise.reject('Порт 8877 занят или недоступен: Address in use'),
      },
      'Порт 8877 занят или недоступен: Address in use',
    ],
    ['a non-text error event', {}, '{"code":5}'],
  ])('should fail with the text of %s', async (_name, handlers, message) => {
    host.handle(handlers);
    const result = signIn(runtime).catch((e: unknown) => e);
    if (message.startsWith('{')) {
      await vi.waitFor(() => expect(order).toHaveLength(2));
      host.emit('oauth-loopback-error', { code: 5 });
    }
    const error = await result;
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
    expect(host.listenerCount('oauth-loopback-error')).toBe(0);
  });
});

describe('sign-in outside the host', () => {
  it('should open the authorization page in a new tab, or in this page when none opens', async () => {
    // The new tab: a blank page of this origin with a document of its own.
    const tabDocument = document.implementation.createHTMLDocument('');
    const followed: HTMLAnchorElement[] = [];
    tabDocument.addEventListener('click', (event) => {
      event.preventDefault();
      followed.push(event.target as HTMLAnchorElement);
    });
    const tab = { opener: {} as unknown, document: tabDocument };
    const open = vi
      .spyOn(window, 'open')
      .mockReturnValueOnce(tab as unknown as Window)
      .mockReturnValueOnce(null);
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);

    const inBrowser = { ...runtime, inDesktopHost: false };
    await expect(signIn(inBrowser)).resolves.toEqual({ external: true });
    expect(open).toHaveBeenCalledWith('about:blank', '_blank');
    expect(tab.opener).toBeNull();
    // It goes on to the authorization page without opener and without referrer.
    expect(followed).toHaveLength(1);
    expect(followed[0]!.href).toBe('http://127.0.0.1:8800/oidc/auth?state=s1');
    expect(followed[0]!.referrerPolicy).toBe('no-referrer');
    expect(followed[0]!.rel).toBe('noreferrer');
    expect(assign).not.toHaveBeenCalled();

    await signIn(inBrowser);
    expect(assign).toHaveBeenCalledWith('http://127.0.0.1:8800/oidc/auth?state=s1');
    vi.restoreAllMocks();
  });
});

describe('sign-out', () => {
  it('should sign out, refresh the session and load the app anew at /login, also when sign-out fails', async () => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
    const queryClient = new QueryClient();
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    const wrapper = ({ children }: { children: ReactNode }) =>
      createElement(
        QueryClientProvider,
        { client: queryClient },
        createElement(AuthRuntimeProvider, { runtime, children }),
      );
    const { result } = renderHook(() => useLogout(), { wrapper });

    await act(() => result.current.mutateAsync());
    expect(service.logout).toHaveBeenCalledTimes(1);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ['ZENTROVA_AUTH_SESSION'] });
    expect(assign).toHaveBeenCalledWith('/login');

    service.logout.mockRejectedValueOnce(new Error('aborted'));
    await act(() => result.current.mutateAsync().catch(() => {}));
    expect(assign).toHaveBeenCalledTimes(2);
    vi.restoreAllMocks();
  });

  it('should let the screen warn before the reload when the sign-out did not finish cleanly', async () => {
    const steps: string[] = [];
    const assign = vi.fn(() => steps.push('reload'));
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
    const wrapper = ({ children }: { children: ReactNode }) =>
      createElement(
        QueryClientProvider,
        { client: new QueryClient() },
        createElement(AuthRuntimeProvider, { runtime, children }),
      );
    const onIncomplete = vi.fn(async (failure: unknown) => {
      steps.push(failure ? 'warn-failure' : 'warn-open-session');
    });
    const { result } = renderHook(() => useLogout({ onIncomplete }), { wrapper });

    const cases = [
      { outcome: { platformSessionMayBeOpen: false }, expected: ['reload'] },
      { outcome: { platformSessionMayBeOpen: true }, expected: ['warn-open-session', 'reload'] },
      { outcome: new Error('store write failed'), expected: ['warn-failure', 'reload'] },
    ];
    for (const { outcome, expected } of cases) {
      steps.length = 0;
      if (outcome instanceof Error) service.logout.mockRejectedValueOnce(outcome);
      else service.logout.mockResolvedValueOnce(outcome as never);
      await act(() => result.current.mutateAsync().catch(() => {}));
      expect(steps).toEqual(expected);
    }
    vi.restoreAllMocks();
  });
});
