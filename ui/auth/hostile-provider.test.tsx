/**
 * The whole sign-in, from the button on the login page through the host's receiver, against a
 * scripted identity provider that is slow, silent, broken or hostile in one answer at a time: each
 * case ends, within a bounded time on the test's clock, with the user signed in, or on the login
 * page with a text that says what happened and a button that can be pressed again. Then the same
 * for the refreshes that follow a sign-in.
 */
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { RouterProvider, createMemoryRouter } from 'react-router';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initLocalization, translate } from '../i18n';
import { ThemeProvider } from '../kit';
import { installFakeHost, removeFakeHost, type FakeHost } from '../host/fake-host';
import { StoreBackedStorage } from '../storage/sync-storage';
import { AuthGate } from './AuthGate';
import { AuthRuntimeProvider } from './AuthRuntimeContext';
import { LoginPage } from './LoginPage';
import { createMemoryTokenPersistence } from './persistence';
import { createAuthRuntime } from './service';
import {
  BROKEN_ANSWERS,
  createScriptedProvider,
  SCRIPTED_CONFIG,
  type ProviderScript,
  type ScriptedProvider,
} from './testing/scripted-provider';

/** How long the user takes in the browser before it comes back to the receiver. */
const BROWSER_MS = 2_000;
const realSetTimeout = globalThis.setTimeout;

beforeAll(() => {
  initLocalization();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  removeFakeHost();
  window.history.replaceState(null, '', '/');
  sessionStorage.clear();
});

/**
 * Moves the test's clock on by `ms` in steps; between steps real time passes briefly, so that the
 * work the platform does off the clock (the hashes and signatures of WebCrypto) can finish.
 */
async function elapse(ms: number, step = 250): Promise<void> {
  for (let passed = 0; passed < ms; passed += step) {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(step);
    });
    await act(async () => {
      await new Promise((resolve) => realSetTimeout(resolve, 2));
    });
  }
}

interface Harness {
  provider: ScriptedProvider;
  host: FakeHost;
  where: () => string;
}

/** The app at /login, inside the host, with the scripted provider and a browser that returns. */
async function startAtLogin(script: ProviderScript): Promise<Harness> {
  // The clock is faked; the pause between steps (setImmediate aside) stays real.
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'],
  });
  const provider = createScriptedProvider(script);
  vi.stubGlobal('fetch', provider.fetch);
  const host = installFakeHost({
    oauth_begin_loopback: () => null,
    oauth_cancel_loopback: () => null,
  });
  let disk: Record<string, string> = {};
  const storage = new StoreBackedStorage({
    load: async () => ({ ...disk }),
    save: async (data) => void (disk = data),
  });
  const runtime = createAuthRuntime({
    inDesktopHost: true,
    config: SCRIPTED_CONFIG,
    deps: {
      tokenPersistence: createMemoryTokenPersistence(),
      signInStateStorage: storage,
      hydrateSignInState: () => storage.hydrate(),
    },
    // The system browser: the user signs in and the provider sends it back to the receiver.
    openInSystemBrowser: async (url) => {
      const state = new URL(url).searchParams.get('state');
      setTimeout(
        () =>
          host.emit(
            'oauth-loopback-callback',
            `${SCRIPTED_CONFIG.redirectUri}?code=c&state=${state}`,
          ),
        BROWSER_MS,
      );
    },
  });
  window.history.replaceState(null, '', '/login');
  const router = createMemoryRouter(
    [
      {
        path: '/',
        element: (
          <AuthGate>
            <div data-testid="app">app</div>
          </AuthGate>
        ),
      },
      { path: '/login', element: <LoginPage /> },
    ],
    { initialEntries: ['/login'] },
  );
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <AuthRuntimeProvider runtime={runtime}>
        <ThemeProvider>
          <RouterProvider router={router} />
        </ThemeProvider>
      </AuthRuntimeProvider>
    </QueryClientProvider>,
  );
  await elapse(500);
  return { provider, host, where: () => router.state.location.pathname };
}

const loginButton = () => screen.getByRole('button', { name: translate('login.button') });

async function pressSignIn(): Promise<void> {
  fireEvent.click(loginButton());
  await elapse(250);
}

function expectSignedIn(h: Harness): void {
  expect(h.where()).toBe('/');
  expect(screen.getByTestId('app')).toBeTruthy();
}

function expectLoginPageSaying(h: Harness, text: string): void {
  expect(h.where()).toBe('/login');
  expect(screen.getByTestId('login-error').textContent).toBe(text);
  expect(screen.queryByTestId('login-waiting')).toBeNull();
  expect(loginButton()).toHaveProperty('disabled', false);
}

const failure = (kind: string) => translate(`login.failures.${kind}`);

describe('sign-in against a scripted provider', () => {
  // Past the provider's 30 s request limit, the browser's return and the answers that follow.
  const BOUND_MS = 45_000;
  const cases: [string, ProviderScript, string | null][] = [
    ['a good provider', {}, null],
    ['a discovery answered after 20 s', { discovery: { delayMs: 20_000 } }, null],
    ['a code exchange answered after 20 s', { token: { delayMs: 20_000 } }, null],
    ['a silent discovery', { discovery: { silent: true } }, failure('unreachable')],
    ['a silent key set', { keys: { silent: true } }, failure('unreachable')],
    ['a silent code exchange', { token: { silent: true } }, failure('unreachable')],
    ['an HTML discovery', { discovery: { respond: BROKEN_ANSWERS.html } }, failure('unexpected')],
    [
      'a failing discovery',
      { discovery: { respond: BROKEN_ANSWERS.serverError } },
      failure('unexpected'),
    ],
    [
      'a discovery naming another issuer',
      { discovery: { fields: { issuer: 'http://127.0.0.1:9/evil' } } },
      failure('refused'),
    ],
    [
      'a code exchange cut off',
      { token: { respond: BROKEN_ANSWERS.notJson } },
      failure('unexpected'),
    ],
    [
      'a refused code exchange',
      { token: { respond: BROKEN_ANSWERS.refused('invalid_grant') } },
      failure('unexpected'),
    ],
    ['a forged ID token', { token: { idToken: { corruptSignature: true } } }, failure('refused')],
    [
      'an ID token for another client',
      { token: { idToken: { claims: { aud: 'someone-else' } } } },
      failure('refused'),
    ],
  ];

  it.each(cases)('should end %s in time', async (_name, script, text) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const h = await startAtLogin(script);
    await pressSignIn();
    await elapse(BOUND_MS, 500);
    if (text === null) expectSignedIn(h);
    else expectLoginPageSaying(h, text);
    // No receiver is left behind: the callback ended it, or the failed start did not need one.
    vi.restoreAllMocks();
  });

  it('should let the user cancel a provider that does not answer and start again', async () => {
    const h = await startAtLogin({ discovery: { silent: true } });
    await pressSignIn();
    fireEvent.click(screen.getByRole('button', { name: translate('labels.cancel') }));
    await elapse(250);
    expect(screen.queryByTestId('login-waiting')).toBeNull();
    expect(screen.queryByTestId('login-error')).toBeNull();
    expect(loginButton()).toHaveProperty('disabled', false);

    h.provider.script = {};
    await pressSignIn();
    await elapse(10_000);
    expectSignedIn(h);
  });
});

describe('refreshes after a sign-in against a scripted provider', () => {
  // The tokens live 300 s; the refresh runs 60 s before that, and its answer may take 30 s.
  const UNTIL_REFRESHED_MS = 240_000 + 35_000;

  async function signedIn(): Promise<Harness> {
    const h = await startAtLogin({});
    await pressSignIn();
    await elapse(10_000, 500);
    expectSignedIn(h);
    return h;
  }

  it.each([
    ['a good refresh', {}],
    ['a refresh without a new ID token', { noIdToken: true }],
    ['a refresh answered after 20 s', { delayMs: 20_000 }],
  ])('should stay signed in after %s, with discovery asked once', async (_name, refresh) => {
    const h = await signedIn();
    // The page's opening renewal has run by now; the next refresh is the scheduled one.
    const refreshesBefore = h.provider.requests.refresh;
    h.provider.script = { refresh };
    await elapse(UNTIL_REFRESHED_MS, 1_000);
    expect(h.provider.requests.refresh).toBe(refreshesBefore + 1);
    // The provider's discovery document and keys were read once, for the sign-in.
    expect(h.provider.requests.discovery).toBe(1);
    expect(h.provider.requests.keys).toBe(1);
    expectSignedIn(h);
  });

  it.each([
    ['a forged ID token', { idToken: { foreignKey: true } }],
    ['an ID token of another issuer', { idToken: { claims: { iss: 'http://127.0.0.1:9/evil' } } }],
    ['an expired ID token', { idToken: { claims: { exp: 1 } } }],
    ['a refused grant', { respond: BROKEN_ANSWERS.refused('invalid_grant') }],
  ])('should end the session on %s and say so on the login page', async (_name, refresh) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const h = await signedIn();
    h.provider.script = { refresh };
    await elapse(UNTIL_REFRESHED_MS, 1_000);
    expectLoginPageSaying(h, failure('sessionEnded'));
    vi.restoreAllMocks();
  });

  it('should keep the session through a silent refresh and retry it', async () => {
    const h = await signedIn();
    const refreshesBefore = h.provider.requests.refresh;
    h.provider.script = { refresh: { silent: true } };
    await elapse(UNTIL_REFRESHED_MS, 1_000);
    expectSignedIn(h);
    h.provider.script = {};
    // The next attempt follows 15 s after the failed one.
    await elapse(20_000, 1_000);
    expect(h.provider.requests.refresh).toBe(refreshesBefore + 2);
    expectSignedIn(h);
  });
});
