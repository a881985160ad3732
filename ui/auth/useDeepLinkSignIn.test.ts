import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeAuthRuntime } from './testing/fake-auth-runtime';

const service = { completeLogin: vi.fn(async (_url: string) => ({ accessToken: 'at' })) };
const runtime = fakeAuthRuntime(service, { inDesktopHost: true });
const reloadAt = vi.fn();
vi.mock('./session', async (original) => ({
  ...(await original<typeof import('./session')>()),
  reloadAt: (p: string) => reloadAt(p),
}));

const { handleDeepLinks } = await import('./useDeepLinkSignIn');
const queryClient = new QueryClient();

beforeEach(() => {
  sessionStorage.clear();
  vi.clearAllMocks();
});
afterEach(() => vi.restoreAllMocks());

describe('deep-link sign-in', () => {
  it('should ignore links that carry neither code nor error', async () => {
    await handleDeepLinks(['zentrova://open?agent=1', 42], queryClient, runtime);
    expect(service.completeLogin).not.toHaveBeenCalled();
    expect(reloadAt).not.toHaveBeenCalled();
  });

  it('should complete the first sign-in link, reload at / and not exchange the same link again', async () => {
    const url = 'zentrova://oauth?code=c1&state=s1';
    await handleDeepLinks(
      ['zentrova://other', url, 'zentrova://oauth?code=c2&state=s2'],
      queryClient,
      runtime,
    );
    expect(service.completeLogin).toHaveBeenCalledWith(url);
    expect(reloadAt).toHaveBeenCalledWith('/');

    // The next page load of the same run sees the start-up links again.
    await handleDeepLinks([url], queryClient, runtime);
    expect(service.completeLogin).toHaveBeenCalledTimes(1);
  });

  it('should reload at the login page with the message on failure', async () => {
    service.completeLogin.mockRejectedValueOnce(new Error('OAuth error: access_denied'));
    await handleDeepLinks(['zentrova://oauth?error=access_denied&state=s3'], queryClient, runtime);
    expect(reloadAt).toHaveBeenCalledWith(
      `/login?error=${encodeURIComponent('OAuth error: access_denied')}`,
    );
  });

  it.each([
    ['an error link', 'zentrova://oauth?error=access_denied&error_description=x'],
    ['an error link with a state', 'zentrova://oauth?error=access_denied&state=s4'],
    ['a code link that fails', 'zentrova://oauth?code=bad&state=s5'],
  ])('should handle %s once per run, however often the page loads', async (_name, url) => {
    service.completeLogin.mockRejectedValue(new Error('OAuth error: x'));
    for (let load = 0; load < 3; load++) await handleDeepLinks([url], queryClient, runtime);
    expect(service.completeLogin).toHaveBeenCalledTimes(1);
    expect(reloadAt).toHaveBeenCalledTimes(1);
    expect(reloadAt).toHaveBeenCalledWith(`/login?error=${encodeURIComponent('OAuth error: x')}`);
    service.completeLogin.mockReset();
  });

  it('should still handle a new link forwarded after a handled start-up link', async () => {
    const startup = 'zentrova://oauth?error=access_denied';
    const fresh = 'zentrova://oauth?code=c9&state=s9';
    service.completeLogin.mockRejectedValueOnce(new Error('OAuth error: access_denied'));
    await handleDeepLinks([startup], queryClient, runtime);
    await handleDeepLinks([startup, fresh], queryClient, runtime);
    expect(service.completeLogin).toHaveBeenLastCalledWith(fresh);
    expect(reloadAt).toHaveBeenLastCalledWith('/');
  });
});
