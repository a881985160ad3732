/**
 * `AuthService`: the process-wide holder of the sign-in and the token set. It prepares and
 * completes the authorization-code sign-in with PKCE, keeps the tokens (persisted protected in the
 * app store inside the desktop host), refreshes them ahead of expiry with one refresh in flight at
 * a time, tells a dead grant (sign out) from a transient failure (retry in 15 s), and signs out.
 *
 * The OpenID Connect protocol work (discovery, request building, code exchange, ID-token claims,
 * refresh grant, end-session URL) is oidc-client-ts's `OidcClient`; this class decides when. The
 * library loads with the first protocol step (a sign-in, a refresh or a sign-out), not with the
 * page: the login screen and the check of stored tokens at start do not need it.
 */
import type { JWK } from 'jose';
import type {
  MetadataService,
  OidcClient,
  OidcClientSettings,
  UseRefreshTokenArgs,
} from 'oidc-client-ts';
import type { AuthConfig } from './config';
import { checkDiscoveryIssuer, SignInCheckError, verifyIdToken } from './id-token-check';
import type { StoredRecord, TokenPersistence } from './persistence';
import { StoreBackedStorage, type SyncStorage } from '../storage/sync-storage';

export interface TokenData {
  accessToken: string;
  refreshToken?: string;
  idToken?: string;
  /** Expiry of the access token, whole seconds since the epoch. */
  expiresAt?: number;
  tokenType?: string;
  scope?: string;
  profile?: Record<string, unknown>;
}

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

/** The part of `OidcClient` used here; tests give a stand-in. */
export type OidcClientLike = Pick<
  OidcClient,
  'createSigninRequest' | 'processSigninResponse' | 'useRefreshToken' | 'createSignoutRequest'
> & { metadataService?: Pick<MetadataService, 'getIssuer' | 'getSigningKeys'> };

/** The checks that a sign-in answer comes from the configured provider and is meant for this app. */
export interface SignInChecks {
  /** Before the browser opens and before a code is exchanged: the provider is the configured one. */
  provider(client: OidcClientLike, config: AuthConfig): Promise<void>;
  /** After the code exchange: the ID token is genuine, current and addressed to this client. */
  idToken(idToken: string | undefined, client: OidcClientLike, config: AuthConfig): Promise<void>;
}

function metadataOf(client: OidcClientLike) {
  if (!client.metadataService)
    throw new SignInCheckError('Sign-in refused: the identity provider could not be checked.');
  return client.metadataService;
}

export const PROVIDER_SIGN_IN_CHECKS: SignInChecks = {
  async provider(client, config) {
    checkDiscoveryIssuer(await metadataOf(client).getIssuer(), config.authority);
  },
  async idToken(idToken, client, config) {
    const metadata = metadataOf(client);
    const issuer = checkDiscoveryIssuer(await metadata.getIssuer(), config.authority);
    const keys = ((await metadata.getSigningKeys()) ?? []) as unknown as JWK[];
    await verifyIdToken(idToken, {
      issuer,
      clientId: config.clientId,
      keys,
      clockToleranceSeconds: config.clockToleranceSeconds,
    });
  },
};

type OidcLibrary = typeof import('oidc-client-ts');
let oidcLibrary: Promise<OidcLibrary> | null = null;

/** The OpenID Connect library, loaded once; a failed load is tried again by the next step. */
function loadOidcLibrary(): Promise<OidcLibrary> {
  oidcLibrary ??= import('oidc-client-ts').catch((failure: unknown) => {
    oidcLibrary = null;
    const reason = failure instanceof Error ? failure.message : String(failure);
    throw new Error(`The sign-in code could not be loaded (${reason}). Try again.`);
  });
  return oidcLibrary;
}

/** Each request to the identity provider gives up after this long. */
export const PROVIDER_REQUEST_TIMEOUT_SECONDS = 30;

export const REFRESH_LEAD_SECONDS = 60;
export const CALLER_MARGIN_SECONDS = 120;
export const VALIDATION_DELAYS_MS = [0, 500, 2000] as const;
export const REFRESH_RETRY_MS = 15_000;
export const LOGOUT_PAUSE_MS = 1_500;
export const OPENING_REFRESH_FLAG = 'zentrova.oidc.opening-refresh-done';
export const NO_REFRESH_TOKEN_MESSAGE = 'No refresh token. Please sign in again.';

/** OAuth error codes meaning the refresh grant can never work again. */
const DEAD_GRANT_CODES = new Set([
  'invalid_grant',
  'invalid_token',
  'invalid_client',
  'unauthorized_client',
]);

/** setTimeout fires at once for delays beyond 2^31-1 ms; longer waits are taken in steps. */
const MAX_TIMER_MS = 2_147_483_647;

const nowSeconds = () => Math.floor(Date.now() / 1000);

function abortError(): Error {
  return new DOMException('The operation was aborted.', 'AbortError');
}

function throwIfAborted(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw signal.reason instanceof Error ? signal.reason : abortError();
}

const nonEmptyString = (value: unknown): value is string =>
  typeof value === 'string' && value !== '';

/**
 * Reads a stored record (camel-case) or a raw token response (snake-case) into `TokenData`;
 * null when it carries neither an access token nor a refresh token.
 */
export function normalizeLoadedAuth(stored: unknown): TokenData | null {
  if (stored === null || typeof stored !== 'object') return null;
  const record = stored as Record<string, unknown>;
  const pick = (camel: string, snake: string) => record[camel] ?? record[snake];
  const accessToken = pick('accessToken', 'access_token');
  const refreshToken = pick('refreshToken', 'refresh_token');
  const idToken = pick('idToken', 'id_token');
  const rawExpiry = pick('expiresAt', 'expires_at');
  const tokenType = pick('tokenType', 'token_type');
  const scope = record.scope;
  const profile = record.profile;

  let expiresAt: number | undefined;
  if (typeof rawExpiry === 'number' && !Number.isNaN(rawExpiry)) expiresAt = rawExpiry;
  else if (typeof rawExpiry === 'string' && rawExpiry !== '') {
    const converted = Number(rawExpiry);
    if (!Number.isNaN(converted)) expiresAt = converted;
  }

  if (!nonEmptyString(accessToken) && !nonEmptyString(refreshToken)) return null;

  const data: TokenData = { accessToken: nonEmptyString(accessToken) ? accessToken : '' };
  if (nonEmptyString(refreshToken)) data.refreshToken = refreshToken;
  if (typeof idToken === 'string') data.idToken = idToken;
  if (expiresAt !== undefined) data.expiresAt = expiresAt;
  if (typeof tokenType === 'string') data.tokenType = tokenType;
  if (typeof scope === 'string') data.scope = scope;
  if (profile !== undefined) data.profile = profile as Record<string, unknown>;
  return data;
}

/** The stored form: exactly the seven members, absent optional ones left out. */
function toStoredRecord(data: TokenData): StoredRecord {
  const record: StoredRecord = { accessToken: data.accessToken };
  for (const key of [
    'refreshToken',
    'idToken',
    'expiresAt',
    'tokenType',
    'scope',
    'profile',
  ] as const) {
    if (data[key] !== undefined) record[key] = data[key];
  }
  return record;
}

function copyTokenData(data: TokenData): TokenData {
  return { ...data, ...(data.profile ? { profile: { ...data.profile } } : {}) };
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

export interface AuthServiceOptions {
  /** Builds the OpenID Connect client; replaced in tests. */
  createOidcClient?: (settings: OidcClientSettings, library: OidcLibrary) => OidcClientLike;
  /** The provider and ID-token checks; replaced in tests that use a stand-in client. */
  signInChecks?: SignInChecks;
}

export class AuthService {
  private oidcClient: OidcClientLike | null = null;
  private tokenData: TokenData | null = null;
  private refreshTimer: ReturnType<typeof setTimeout> | null = null;
  private refreshRetryTimer: ReturnType<typeof setTimeout> | null = null;
  private refreshPromise: Promise<TokenData> | null = null;
  private abortController: AbortController | null = null;
  /**
   * Bumped whenever the token set is replaced from outside a refresh (sign-out, start of a new
   * sign-in, completed sign-in): a refresh that started under an older generation drops its result.
   */
  private generation = 0;
  private readonly createOidcClient: (
    settings: OidcClientSettings,
    library: OidcLibrary,
  ) => OidcClientLike;
  private readonly signInChecks: SignInChecks;
  private readonly sessionEndedListeners = new Set<() => void>();

  constructor(
    readonly config: AuthConfig,
    readonly deps: AuthDeps,
    options: AuthServiceOptions = {},
  ) {
    this.createOidcClient =
      options.createOidcClient ?? ((settings, library) => new library.OidcClient(settings));
    this.signInChecks = options.signInChecks ?? PROVIDER_SIGN_IN_CHECKS;
  }

  private async client(): Promise<OidcClientLike> {
    const library = await loadOidcLibrary();
    if (!this.oidcClient) {
      this.oidcClient = this.createOidcClient(
        {
          authority: this.config.authority,
          client_id: this.config.clientId,
          redirect_uri: this.config.redirectUri,
          response_type: 'code',
          scope: this.config.scope,
          disablePKCE: false,
          // The pending records ("oidc." + state: code verifier and request) live in the sign-in storage.
          stateStore: new library.WebStorageStateStore({
            prefix: 'oidc.',
            store: this.deps.signInStateStorage,
          }),
          // Drops nbf, jti, auth_time, nonce, acr, amr, azp and at_hash from the profile.
          filterProtocolClaims: true,
          loadUserInfo: false,
          requestTimeoutInSeconds: PROVIDER_REQUEST_TIMEOUT_SECONDS,
        },
        library,
      );
    }
    return this.oidcClient;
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
    this.deps.signInStateStorage.clear();
    this.oidcClient = null;
    this.cancelTimers();
    this.tokenData = null;
    this.refreshPromise = null;
    this.generation++;
    await this.persistTokenData();

    const client = await this.client();
    const request = await client.createSigninRequest({});
    await this.signInChecks.provider(client, this.config);
    // The pending record must be in the app store file before the browser opens.
    if (this.deps.signInStateStorage instanceof StoreBackedStorage)
      await this.deps.signInStateStorage.flush();
    return { authorizationUrl: request.url };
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

    // The code goes only to the configured provider, and only a genuine ID token signs the user in.
    const client = await this.client();
    await this.signInChecks.provider(client, this.config);
    const response = await client.processSigninResponse(url.href);
    try {
      await this.signInChecks.idToken(response.id_token, client, this.config);
    } catch (failure) {
      this.deps.signInStateStorage.clear();
      this.oidcClient = null;
      throw failure;
    }
    this.generation++;
    this.tokenData = {
      accessToken: response.access_token,
      refreshToken: response.refresh_token,
      idToken: response.id_token,
      expiresAt: response.expires_at,
      tokenType: response.token_type || 'Bearer',
      scope: response.scope,
      profile: response.profile as Record<string, unknown> | undefined,
    };
    this.dropUndefined(this.tokenData);
    await this.persistTokenData();
    this.deps.signInStateStorage.clear();
    // The client stays: its discovery document and keys serve the refreshes of this sign-in.
    this.scheduleTokenRefresh();
    return copyTokenData(this.tokenData);
  }

  // ---- Token state ---------------------------------------------------------------------------

  isAuthenticated(): boolean {
    const data = this.tokenData;
    if (!data || !nonEmptyString(data.accessToken)) return false;
    if (data.expiresAt) return data.expiresAt - nowSeconds() > 0;
    return true;
  }

  isTokenExpiringSoon(marginSeconds: number = REFRESH_LEAD_SECONDS): boolean {
    const expiresAt = this.tokenData?.expiresAt;
    if (!expiresAt) return false;
    return expiresAt - nowSeconds() <= marginSeconds;
  }

  getAccessToken(): string | null {
    return this.tokenData?.accessToken ?? null;
  }

  getTokenData(): TokenData | null {
    return this.tokenData ? copyTokenData(this.tokenData) : null;
  }

  getUserProfile(): Record<string, unknown> | null {
    return this.tokenData?.profile ? { ...this.tokenData.profile } : null;
  }

  private hasRefreshToken(): boolean {
    return nonEmptyString(this.tokenData?.refreshToken);
  }

  private dropUndefined(data: TokenData): void {
    for (const key of Object.keys(data) as (keyof TokenData)[])
      if (data[key] === undefined) delete data[key];
  }

  async loadTokenData(): Promise<boolean> {
    // A refresh in flight is about to store a newer record: read after it, never before it.
    if (this.refreshPromise) await this.refreshPromise.catch(() => {});
    const before = this.tokenData;
    const loaded = normalizeLoadedAuth(await this.deps.tokenPersistence.load());
    // The set changed in memory while the store was read (a refresh, a sign-in, a sign-out): the
    // memory is newer. Taking the record read would bring back a refresh token the provider has
    // already rotated, and presenting it again revokes the whole grant.
    if (this.tokenData !== before) return this.tokenData !== null;
    if (!loaded) return false;
    this.tokenData = loaded;
    return true;
  }

  async persistTokenData(): Promise<void> {
    await this.deps.tokenPersistence.save(this.tokenData ? toStoredRecord(this.tokenData) : null);
  }

  async initialize(): Promise<TokenData | null> {
    await this.deps.hydrateSignInState();
    if (!(await this.loadTokenData())) return null;

    if (this.hasRefreshToken()) {
      const session = pageSessionStorage();
      const firstOpenOfPageSession =
        session !== undefined && session.getItem(OPENING_REFRESH_FLAG) === null;
      if (
        !this.isAuthenticated() ||
        !this.tokenData?.expiresAt ||
        this.isTokenExpiringSoon(REFRESH_LEAD_SECONDS) ||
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

    if (this.isAuthenticated()) {
      this.scheduleTokenRefresh();
      return copyTokenData(this.tokenData!);
    }
    if (this.hasRefreshToken()) return copyTokenData(this.tokenData!);
    this.tokenData = null;
    await this.persistTokenData();
    return null;
  }

  // ---- Refresh ------------------------------------------------------------------------------

  scheduleTokenRefresh(): void {
    if (this.refreshTimer !== null) clearTimeout(this.refreshTimer);
    this.refreshTimer = null;
    const data = this.tokenData;
    if (!data?.expiresAt || !this.hasRefreshToken()) return;
    const delay = Math.max((data.expiresAt - nowSeconds() - REFRESH_LEAD_SECONDS) * 1000, 0);
    if (delay === 0) {
      this.refreshTokens().catch(() => {});
      return;
    }
    if (delay > MAX_TIMER_MS) {
      this.refreshTimer = setTimeout(() => this.scheduleTokenRefresh(), MAX_TIMER_MS);
      return;
    }
    this.refreshTimer = setTimeout(() => {
      this.refreshTimer = null;
      this.refreshTokens().catch(() => {});
    }, delay);
  }

  /** One refresh at a time: callers arriving while one runs share its result. */
  refreshTokens(): Promise<TokenData> {
    if (this.refreshPromise) return this.refreshPromise;
    if (!this.hasRefreshToken()) return Promise.reject(new Error(NO_REFRESH_TOKEN_MESSAGE));
    const flight = this.performRefresh();
    this.refreshPromise = flight;
    const clear = () => {
      if (this.refreshPromise === flight) this.refreshPromise = null;
    };
    flight.then(clear, clear);
    return flight;
  }

  /** The provider refused the grant for good: the tokens go and the listeners are told. */
  private async endSession(): Promise<void> {
    this.cancelTimers();
    this.tokenData = null;
    await this.persistTokenData();
    for (const listener of [...this.sessionEndedListeners]) listener();
  }

  async performRefresh(): Promise<TokenData> {
    const generation = this.generation;
    const old = this.tokenData!;
    let library: OidcLibrary;
    let client: OidcClientLike;
    try {
      library = await loadOidcLibrary();
      client = await this.client();
    } catch (error) {
      // Not a word from the provider: the grant may still be good, so try again later.
      if (generation === this.generation) this.scheduleDeferredRefreshRetry();
      throw error;
    }
    const state: UseRefreshTokenArgs['state'] = {
      refresh_token: old.refreshToken!,
      id_token: old.idToken,
      session_state: null,
      scope: old.scope,
      profile: (old.profile ?? {}) as UseRefreshTokenArgs['state']['profile'],
    };
    let response;
    try {
      // The client applies its request limit to the refresh grant only when asked to.
      response = await client.useRefreshToken({
        state,
        timeoutInSeconds: PROVIDER_REQUEST_TIMEOUT_SECONDS,
      });
    } catch (error) {
      // The user signed out or began a new sign-in meanwhile: this answer concerns a gone session.
      if (generation !== this.generation) throw error;
      if (
        error instanceof library.ErrorResponse &&
        error.error !== null &&
        DEAD_GRANT_CODES.has(error.error)
      ) {
        await this.endSession();
      } else {
        this.scheduleDeferredRefreshRetry();
      }
      throw error;
    }
    if (generation !== this.generation) throw new SessionEndedError();
    // A new ID token is checked as at sign-in. One that fails is not taken, and neither are the
    // tokens that came with it: the session ends and the user signs in anew (which also fetches
    // the provider's keys again, should it have changed them).
    if (response.id_token && response.id_token !== old.idToken) {
      try {
        await this.signInChecks.idToken(response.id_token, client, this.config);
      } catch (failure) {
        if (generation !== this.generation) throw new SessionEndedError();
        console.warn(
          `Token refresh refused: ${failure instanceof Error ? failure.message : String(failure)}`,
        );
        await this.endSession();
        throw failure;
      }
      if (generation !== this.generation) throw new SessionEndedError();
    }

    const next: TokenData = {
      accessToken: response.access_token,
      refreshToken: response.refresh_token || old.refreshToken,
      idToken: response.id_token || old.idToken,
      expiresAt: response.expires_at,
      tokenType: response.token_type,
      scope: response.scope,
      profile: (response.profile as Record<string, unknown> | undefined) ?? old.profile,
    };
    this.dropUndefined(next);
    this.tokenData = next;
    await this.persistTokenData();
    this.scheduleTokenRefresh();
    if (this.refreshRetryTimer !== null) clearTimeout(this.refreshRetryTimer);
    this.refreshRetryTimer = null;
    return copyTokenData(next);
  }

  scheduleDeferredRefreshRetry(): void {
    if (!this.hasRefreshToken()) return;
    if (this.refreshRetryTimer !== null) clearTimeout(this.refreshRetryTimer);
    this.refreshRetryTimer = setTimeout(() => {
      this.refreshRetryTimer = null;
      if (this.hasRefreshToken()) this.refreshTokens().catch(() => {});
    }, REFRESH_RETRY_MS);
  }

  async ensureValidAccessToken(): Promise<boolean> {
    const needsRefresh =
      this.hasRefreshToken() &&
      this.isAuthenticated() &&
      this.isTokenExpiringSoon(CALLER_MARGIN_SECONDS);
    if (this.isAuthenticated() && !needsRefresh) return true;
    if (!this.hasRefreshToken()) return false;
    for (const delay of VALIDATION_DELAYS_MS) {
      if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
      try {
        await this.refreshTokens();
      } catch {
        // Judged by the state below.
      }
      if (this.isAuthenticated()) return true;
      if (!this.hasRefreshToken()) return false;
    }
    return false;
  }

  // ---- Sign-out -----------------------------------------------------------------------------

  private cancelTimers(): void {
    if (this.refreshTimer !== null) clearTimeout(this.refreshTimer);
    if (this.refreshRetryTimer !== null) clearTimeout(this.refreshRetryTimer);
    this.refreshTimer = null;
    this.refreshRetryTimer = null;
  }

  /**
   * Ends the local session, then asks the identity provider to end the platform session through
   * the system browser. Resolves with `platformSessionMayBeOpen` when that second step failed (the
   * local sign-out stands either way); rejects when the stored record could not be deleted.
   */
  async logout(options: { signal?: AbortSignal } = {}): Promise<LogoutOutcome> {
    const { signal } = options;
    throwIfAborted(signal);
    this.cancelTimers();
    const idToken = this.tokenData?.idToken;
    this.tokenData = null;
    this.refreshPromise = null;
    this.generation++;
    try {
      this.deps.signInStateStorage.clear();
    } catch {
      // A sign-in state that cannot be cleared is useless without tokens; the record goes anyway.
    }
    this.oidcClient = null;
    await this.persistTokenData();

    const open = this.deps.openExternalUrl;
    if (!idToken || !open) return { platformSessionMayBeOpen: false };
    let endSessionUrl: string;
    try {
      const request = await (
        await this.client()
      ).createSignoutRequest({
        id_token_hint: idToken,
        post_logout_redirect_uri: this.config.redirectUri,
      });
      endSessionUrl = request.url;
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
