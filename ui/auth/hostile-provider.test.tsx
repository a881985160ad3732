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
import { createFakeHost, type FakeHost } from '../host/testing/fake-host';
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
  window.history.replaceState(null, '', '/');
  sessionStorage.clear();
});

/**
 * Moves the test's clock on in steps until `done` holds or `limitMs` has passed on it. Between
 * steps real time passes briefly, so that the work the platform does off the clock (the hashes
 * and signatures of WebCrypto) can finish; the limit is on the test's clock only.
 */
async function elapseUntil(
  done: () => boolean,
  limitMs: number,
  step = 250,
  probe?: () => Promise<void>,
): Promise<void> {
  for (let passed = 0; passed < limitMs; passed += step) {
    await probe?.();
    if (done()) return;
    await act(async () => {
      await vi.advanceTimersByTimeAsync(step);
    });
    await act(async () => {
      await new Promise((resolve) => realSetTimeout(resolve, 5));
    });
  }
  await probe?.();
}

/** Moves the test's clock on by `ms`. */
const elapse = (ms: number, step = 250) => elapseUntil(() => false, ms, step);

interface Harness {
  provider: ScriptedProvider;
  host: FakeHost;
  where: () => string;
  /** The access token the app holds now. */
  accessToken: () => Promise<string | null>;
}

/** What the host's receiver reports once the browser comes back with the sign-in's `state`. */
type BrowserReturn = (host: FakeHost, state: string | null) => void;

const returnsWithCode: BrowserReturn = (host, state) =>
  host.emit('oauth-loopback-callback', `${SCRIPTED_CONFIG.redirectUri}?code=c&state=${state}`);

/** The app at /login, inside the host, with the scripted provider and a browser that returns. */
async function startAtLogin(
  script: ProviderScript,
  browserReturn: BrowserReturn = returnsWithCode,
): Promise<Harness> {
  // The clock is faked; the pause between steps (setImmediate aside) stays real.
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'],
  });
  const provider = createScriptedProvider(script);
  vi.stubGlobal('fetch', provider.fetch);
  const host = createFakeHost({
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
      setTimeout(() => browserReturn(host, state), BROWSER_MS);
    },
    loopback: host.host.loopback,
    deepLinks: host.host.deepLinks,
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
  return {
    provider,
    host,
    where: () => router.state.location.pathname,
    accessToken: async () => (await runtime.getService()).getAccessToken(),
  };
}

const loginButton = () => screen.getByRole('button', { name: translate('login.button') });

async function pressSignIn(): Promise<void> {
  fireEvent.click(loginButton());
  await elapse(250);
}

const isSignedIn = (h: Harness) => h.where() === '/' && screen.queryByTestId('app') !== null;
const showsError = () => screen.queryByTestId('login-error') !== null;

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

// Each case takes a few hundred short real pauses; a loaded machine needs room for them.
const ROOM = { timeout: 60_000 };

describe('sign-in against a scripted provider', ROOM, () => {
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
    await elapseUntil(() => (text === null ? isSignedIn(h) : showsError()), BOUND_MS, 500);
    if (text === null) expectSignedIn(h);
    else expectLoginPageSaying(h, text);
    // No receiver is left behind: the callback ended it, or the failed start did not need one.
    vi.restoreAllMocks();
  });

  it('should say so when the browser comes back without a result', async () => {
    // The receiver's text for a return to the callback path with neither code nor error.
    const text =
      'Вход не завершён: сервер входа вернул браузер без результата. Попробуйте войти снова.';
    const h = await startAtLogin({}, (host) => host.emit('oauth-loopback-error', text));
    await pressSignIn();
    await elapseUntil(showsError, BROWSER_MS + 5_000);
    expectLoginPageSaying(h, text);
    expect(h.provider.requests.token).toBe(0);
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
    await elapseUntil(() => isSignedIn(h), 20_000);
    expectSignedIn(h);
  });
});

describe('refreshes after a sign-in against a scripted provider', ROOM, () => {
  // The tokens live 300 s; the refresh runs 60 s before that, and its answer may take 30 s.
  const UNTIL_REFRESHED_MS = 240_000 + 35_000;

  /** Signed in, with the page's opening renewal (the first refresh) done. */
  async function signedIn(): Promise<Harness> {
    const h = await startAtLogin({});
    await pressSignIn();
    await elapseUntil(() => isSignedIn(h) && h.provider.requests.refresh === 1, 20_000, 500);
    expectSignedIn(h);
    let token: string | null = null;
    await elapseUntil(
      () => token === 'at-2',
      10_000,
      500,
      async () => {
        token = await h.accessToken();
      },
    );
    expect(token).toBe('at-2');
    return h;
  }

  it.each([
    ['a good refresh', {}],
    ['a refresh without a new ID token', { noIdToken: true }],
    ['a refresh answered after 20 s', { delayMs: 20_000 }],
  ])('should stay signed in after %s, with discovery asked once', async (_name, refresh) => {
    const h = await signedIn();
    h.provider.script = { refresh };
    let token: string | null = null;
    await elapseUntil(
      () => token === 'at-3',
      UNTIL_REFRESHED_MS,
      1_000,
      async () => {
        token = await h.accessToken();
      },
    );
    expect(token).toBe('at-3');
    expect(h.provider.requests.refresh).toBe(2);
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
    await elapseUntil(showsError, UNTIL_REFRESHED_MS, 1_000);
    expectLoginPageSaying(h, failure('sessionEnded'));
    vi.restoreAllMocks();
  });

  it('should keep the session through a silent refresh and retry it', async () => {
    const h = await signedIn();
    h.provider.script = { refresh: { silent: true } };
    await elapse(UNTIL_REFRESHED_MS, 1_000);
    expectSignedIn(h);
    expect(await h.accessToken()).toBe('at-2');
    h.provider.script = {};
    // The next attempt follows 15 s after the failed one (which issued nothing).
    let token: string | null = null;
    await elapseUntil(
      () => token === 'at-3',
      20_000,
      1_000,
      async () => {
        token = await h.accessToken();
      },
    );
    expect(token).toBe('at-3');
    expect(h.provider.requests.refresh).toBe(3);
    expectSignedIn(h);
  });
});
