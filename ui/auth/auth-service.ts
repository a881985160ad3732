/**
 * `AuthService`: the process-wide holder of the sign-in and the token set. It prepares and
 * completes the authorization-code sign-in with PKCE, keeps the tokens (persisted protected in the
 * app store inside the desktop host), refreshes them ahead of expiry with one refresh in flight at
 * a time, tells a dead grant (sign out) from a transient failure (retry in 15 s), and signs out.
 *
 * It joins three parts and decides how their outcomes meet: the token record (`token-record.ts`:
 * the set, its storage and its session generation), the refresh scheduler (`refresh-scheduler.ts`:
 * when a refresh runs) and the OpenID Connect flow (`oidc-flow.ts`: the protocol steps). The flow
 * and its library load with the first protocol step (a sign-in, a refresh or a sign-out), not with
 * the page: the login screen and the check of stored tokens at start do not need them.
 */
import type { AuthConfig } from './config';
import type { OidcFlow, OidcFlowOptions } from './oidc-flow';
import type { TokenPersistence } from './persistence';
import { REFRESH_LEAD_SECONDS, RefreshScheduler } from './refresh-scheduler';
import { copyTokenData, TokenRecord, type TokenData } from './token-record';
import { StoreBackedStorage, type SyncStorage } from '../storage/sync-storage';

/** What a sign-out achieved beyond ending the local session. */
export interface LogoutOutcome {
  /** The end-session page could not be opened, so the platform session may still be open. */
  platformSessionMayBeOpen: boolean;
}

export interface AuthDeps {
  tokenPersistence: TokenPersistence;
  signInStateStorage: SyncStorage;
  hydrateSignInState: () => Promise<void>;
  /** Opens a URL in the system browser; present only inside the desktop host. */
  openExternalUrl?: (url: string) => Promise<void>;
}

export type AuthServiceOptions = OidcFlowOptions;

export const LOGOUT_PAUSE_MS = 1_500;
export const OPENING_REFRESH_FLAG = 'zentrova.oidc.opening-refresh-done';

function abortError(): Error {
  return new DOMException('The operation was aborted.', 'AbortError');
}

function throwIfAborted(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw signal.reason instanceof Error ? signal.reason : abortError();
}

let oidcFlowModule: Promise<typeof import('./oidc-flow')> | null = null;

/** The OpenID Connect flow with its library, loaded once; a failed load is tried again by the next step. */
function loadOidcFlow(): Promise<typeof import('./oidc-flow')> {
  oidcFlowModule ??= import('./oidc-flow').catch((failure: unknown) => {
    oidcFlowModule = null;
    const reason = failure instanceof Error ? failure.message : String(failure);
    throw new Error(`The sign-in code could not be loaded (${reason}). Try again.`);
  });
  return oidcFlowModule;
}

function pageSessionStorage(): Storage | undefined {
  try {
    return typeof window === 'undefined' ? undefined : (window.sessionStorage ?? undefined);
  } catch {
    return undefined;
  }
}

/** Raised to callers of a refresh whose result was dropped because the user signed out meanwhile. */
export class SessionEndedError extends Error {
  override readonly name = 'SessionEndedError';
  constructor() {
    super('The session ended while its tokens were being refreshed.');
  }
}

export class AuthService {
  private readonly tokens: TokenRecord;
  /** The flow of the current sign-in: it holds the provider client (discovery document, keys). */
  private oidcFlow: OidcFlow | null = null;
  private readonly refresher: RefreshScheduler;
  private abortController: AbortController | null = null;
  private readonly sessionEndedListeners = new Set<() => void>();

  constructor(
    readonly config: AuthConfig,
    readonly deps: AuthDeps,
    private readonly options: AuthServiceOptions = {},
  ) {
    this.tokens = new TokenRecord(deps.tokenPersistence);
    this.refresher = new RefreshScheduler(this.tokens, () => this.performRefresh());
  }

  private async flow(): Promise<OidcFlow> {
    const { OidcFlow } = await loadOidcFlow();
    this.oidcFlow ??= new OidcFlow(this.config, this.deps.signInStateStorage, this.options);
    return this.oidcFlow;
  }

  /** Forgets the provider client, then the pending sign-in, so that the next step starts afresh. */
  private resetFlow(): void {
    this.oidcFlow = null;
    this.deps.signInStateStorage.clear();
  }

  /** Called when the provider refuses the grant for good and the tokens are dropped. */
  onSessionEnded(listener: () => void): () => void {
    this.sessionEndedListeners.add(listener);
    return () => this.sessionEndedListeners.delete(listener);
  }

  // ---- Sign-in -----------------------------------------------------------------------------

  async prepareLogin(
    options: { signal?: AbortSignal } = {},
  ): Promise<{ authorizationUrl: string }> {
    let signal = options.signal;
    if (!signal) {
      this.abortController = new AbortController();
      signal = this.abortController.signal;
    }
    throwIfAborted(signal);
    await this.deps.hydrateSignInState();
    throwIfAborted(signal);

    // Starting a sign-in signs the user out locally.
    this.resetFlow();
    this.refresher.stop();
    this.tokens.replace(null);
    await this.tokens.save();

    const authorizationUrl = await (await this.flow()).beginSignIn();
    // The pending record must be in the app store file before the browser opens.
    if (this.deps.signInStateStorage instanceof StoreBackedStorage)
      await this.deps.signInStateStorage.flush();
    return { authorizationUrl };
  }

  async completeLogin(
    callbackUrl: string,
    options: { signal?: AbortSignal; skipHydrateSignInStateBeforeSignin?: boolean } = {},
  ): Promise<TokenData> {
    const { signal } = options;
    throwIfAborted(signal);
    if (!options.skipHydrateSignInStateBeforeSignin) {
      // The return may be handled by a later page load than the one that prepared it.
      await this.deps.hydrateSignInState();
      throwIfAborted(signal);
    }
    const url = new URL(callbackUrl, this.config.redirectUri);
    const error = url.searchParams.get('error');
    if (error !== null) {
      throw new Error(`OAuth error: ${url.searchParams.get('error_description') || error}`);
    }
    const signedIn = await (await this.flow()).completeSignIn(url.href);
    this.tokens.replace(signedIn);
    await this.tokens.save();
    this.deps.signInStateStorage.clear();
    this.refresher.schedule();
    return copyTokenData(signedIn);
  }

  // ---- Token state ---------------------------------------------------------------------------

  isAuthenticated(): boolean {
    return this.tokens.isAuthenticated();
  }

  isTokenExpiringSoon(marginSeconds: number = REFRESH_LEAD_SECONDS): boolean {
    return this.tokens.isExpiringSoon(marginSeconds);
  }

  getAccessToken(): string | null {
    return this.tokens.accessToken();
  }

  getTokenData(): TokenData | null {
    return this.tokens.copy();
  }

  getUserProfile(): Record<string, unknown> | null {
    return this.tokens.profile();
  }

  async loadTokenData(): Promise<boolean> {
    // A refresh in flight is about to store a newer record: read after it, never before it.
    const flight = this.refresher.inFlight;
    if (flight) await flight.catch(() => {});
    return this.tokens.load();
  }

  async initialize(): Promise<TokenData | null> {
    await this.deps.hydrateSignInState();
    if (!(await this.loadTokenData())) return null;
    const tokens = this.tokens;

    if (tokens.hasRefreshToken()) {
      const session = pageSessionStorage();
      const firstOpenOfPageSession =
        session !== undefined && session.getItem(OPENING_REFRESH_FLAG) === null;
      if (
        !tokens.isAuthenticated() ||
        tokens.secondsLeft() === undefined ||
        tokens.isExpiringSoon(REFRESH_LEAD_SECONDS) ||
        firstOpenOfPageSession
      ) {
        try {
          await this.refreshTokens();
          // Renew once per page session (every application start), even when still valid.
          session?.setItem(OPENING_REFRESH_FLAG, '1');
        } catch {
          // Dead grant or transient failure: handled below and by the refresh itself.
        }
      }
    }

    if (tokens.isAuthenticated()) {
      this.refresher.schedule();
      return tokens.copy();
    }
    if (tokens.hasRefreshToken()) return tokens.copy();
    tokens.set(null);
    await tokens.save();
    return null;
  }

  // ---- Refresh ------------------------------------------------------------------------------

  /** One refresh at a time: callers arriving while one runs share its result. */
  refreshTokens(): Promise<TokenData> {
    return this.refresher.refresh();
  }

  async ensureValidAccessToken(): Promise<boolean> {
    return this.refresher.ensureValid();
  }

  /** The provider refused the grant for good: the tokens go and the listeners are told. */
  private async endSession(): Promise<void> {
    this.refresher.cancelTimers();
    this.tokens.set(null);
    await this.tokens.save();
    for (const listener of [...this.sessionEndedListeners]) listener();
  }

  /** One refresh: the grant, its outcome for the session, the new set stored and scheduled. */
  private async performRefresh(): Promise<TokenData> {
    const generation = this.tokens.generation;
    const sessionGone = () => generation !== this.tokens.generation;
    const old = this.tokens.current!;
    let flow: OidcFlow;
    try {
      flow = await this.flow();
    } catch (error) {
      // Not a word from the provider: the grant may still be good, so try again later.
      if (!sessionGone()) this.refresher.retryLater();
      throw error;
    }
    const answer = await flow.refreshGrant(old);
    if (!answer.ok) {
      // The user signed out or began a new sign-in meanwhile: this answer concerns a gone session.
      if (sessionGone()) throw answer.error;
      if (answer.deadGrant) await this.endSession();
      else this.refresher.retryLater();
      throw answer.error;
    }
    if (sessionGone()) throw new SessionEndedError();
    // A new ID token is checked as at sign-in. One that fails is not taken, and neither are the
    // tokens that came with it: the session ends and the user signs in anew (which also fetches
    // the provider's keys again, should it have changed them).
    if (answer.newIdToken) {
      try {
        await flow.checkIdToken(answer.newIdToken);
      } catch (failure) {
        if (sessionGone()) throw new SessionEndedError();
        console.warn(
          `Token refresh refused: ${failure instanceof Error ? failure.message : String(failure)}`,
        );
        await this.endSession();
        throw failure;
      }
      if (sessionGone()) throw new SessionEndedError();
    }

    const next = answer.tokens;
    this.tokens.set(next);
    await this.tokens.save();
    this.refresher.schedule();
    this.refresher.succeeded();
    return copyTokenData(next);
  }

  // ---- Sign-out -----------------------------------------------------------------------------

  /**
   * Ends the local session, then asks the identity provider to end the platform session through
   * the system browser. Resolves with `platformSessionMayBeOpen` when that second step failed (the
   * local sign-out stands either way); rejects when the stored record could not be deleted.
   */
  async logout(options: { signal?: AbortSignal } = {}): Promise<LogoutOutcome> {
    const { signal } = options;
    throwIfAborted(signal);
    this.refresher.stop();
    const idToken = this.tokens.current?.idToken;
    this.tokens.replace(null);
    try {
      this.resetFlow();
    } catch {
      // A sign-in state that cannot be cleared is useless without tokens; the record goes anyway.
    }
    await this.tokens.save();

    const open = this.deps.openExternalUrl;
    if (!idToken || !open) return { platformSessionMayBeOpen: false };
    try {
      const endSessionUrl = await (await this.flow()).endSessionUrl(idToken);
      throwIfAborted(signal);
      await open(endSessionUrl);
    } catch {
      if (signal?.aborted) throw abortError();
      // The local sign-out stands; the caller tells the user the platform session may live on.
      return { platformSessionMayBeOpen: true };
    }
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => {
        signal?.removeEventListener('abort', onAbort);
        resolve();
      }, LOGOUT_PAUSE_MS);
      const onAbort = () => {
        clearTimeout(timer);
        reject(abortError());
      };
      signal?.addEventListener('abort', onAbort, { once: true });
    });
    return { platformSessionMayBeOpen: false };
  }
}
