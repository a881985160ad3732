/**
 * The OpenID Connect flow: the authorization-code sign-in with PKCE, the refresh grant and the
 * end-session request, each checked against the configured provider. The protocol work
 * (discovery, request building, code exchange, ID-token claims, refresh grant, end-session URL) is
 * oidc-client-ts's `OidcClient`.
 *
 * This module and the library load with the first protocol step (a sign-in, a refresh or a
 * sign-out: `loadOidcFlow` in `auth-service.ts`), not with the page: the login screen and the
 * check of stored tokens at start do not need them. Import it only as types elsewhere.
 */
import type { JWK } from 'jose';
import {
  ErrorResponse,
  OidcClient,
  WebStorageStateStore,
  type MetadataService,
  type OidcClientSettings,
  type SigninResponse,
  type UseRefreshTokenArgs,
} from 'oidc-client-ts';
import type { AuthConfig } from './config';
import { checkDiscoveryIssuer, SignInCheckError, verifyIdToken } from './id-token-check';
import { withoutUndefined, type TokenData } from './token-record';
import type { SyncStorage } from '../storage/sync-storage';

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

/** Each request to the identity provider gives up after this long. */
export const PROVIDER_REQUEST_TIMEOUT_SECONDS = 30;

/** OAuth error codes meaning the refresh grant can never work again. */
const DEAD_GRANT_CODES = new Set([
  'invalid_grant',
  'invalid_token',
  'invalid_client',
  'unauthorized_client',
]);

export interface OidcFlowOptions {
  /** Builds the OpenID Connect client; replaced in tests. */
  createOidcClient?: (settings: OidcClientSettings) => OidcClientLike;
  /** The provider and ID-token checks; replaced in tests that use a stand-in client. */
  signInChecks?: SignInChecks;
}

/** A refresh grant's answer: the new token set, or why there is none. */
export type RefreshAnswer =
  | {
      ok: true;
      tokens: TokenData;
      /** An ID token other than the one held: it is checked as at sign-in before the set is taken. */
      newIdToken?: string;
    }
  | {
      ok: false;
      error: unknown;
      /** The provider refused the grant for good. */
      deadGrant: boolean;
    };

/** The token set of a completed sign-in. */
function signedInTokens(response: SigninResponse): TokenData {
  return withoutUndefined({
    accessToken: response.access_token,
    refreshToken: response.refresh_token,
    idToken: response.id_token,
    expiresAt: response.expires_at,
    tokenType: response.token_type || 'Bearer',
    scope: response.scope,
    profile: response.profile as Record<string, unknown> | undefined,
  });
}

/** The token set after a refresh: what the provider sent, the old refresh and ID tokens and profile where it sent none. */
function refreshedTokens(old: TokenData, response: SigninResponse): TokenData {
  return withoutUndefined({
    accessToken: response.access_token,
    refreshToken: response.refresh_token || old.refreshToken,
    idToken: response.id_token || old.idToken,
    expiresAt: response.expires_at,
    tokenType: response.token_type,
    scope: response.scope,
    profile: (response.profile as Record<string, unknown> | undefined) ?? old.profile,
  });
}

export class OidcFlow {
  private oidcClient: OidcClientLike | null = null;
  private readonly createOidcClient: (settings: OidcClientSettings) => OidcClientLike;
  private readonly checks: SignInChecks;

  constructor(
    private readonly config: AuthConfig,
    /** Where the pending sign-in records ("oidc." + state: code verifier and request) live. */
    private readonly signInStateStorage: SyncStorage,
    options: OidcFlowOptions = {},
  ) {
    this.createOidcClient = options.createOidcClient ?? ((settings) => new OidcClient(settings));
    this.checks = options.signInChecks ?? PROVIDER_SIGN_IN_CHECKS;
  }

  private client(): OidcClientLike {
    if (!this.oidcClient) {
      this.oidcClient = this.createOidcClient({
        authority: this.config.authority,
        client_id: this.config.clientId,
        redirect_uri: this.config.redirectUri,
        response_type: 'code',
        scope: this.config.scope,
        disablePKCE: false,
        stateStore: new WebStorageStateStore({ prefix: 'oidc.', store: this.signInStateStorage }),
        // Drops nbf, jti, auth_time, nonce, acr, amr, azp and at_hash from the profile.
        filterProtocolClaims: true,
        loadUserInfo: false,
        requestTimeoutInSeconds: PROVIDER_REQUEST_TIMEOUT_SECONDS,
      });
    }
    return this.oidcClient;
  }

  /** The provider's authorization address for a new sign-in; its pending record is stored. */
  async beginSignIn(): Promise<string> {
    const client = this.client();
    const request = await client.createSigninRequest({});
    await this.checks.provider(client, this.config);
    return request.url;
  }

  /**
   * The tokens of the sign-in that returned to `callbackUrl` (an address without an error). The
   * code goes only to the configured provider, and only a genuine ID token signs the user in; a
   * refused one forgets the pending sign-in and the client. Else the client stays: its discovery
   * document and keys serve the refreshes of this sign-in.
   */
  async completeSignIn(callbackUrl: string): Promise<TokenData> {
    const client = this.client();
    await this.checks.provider(client, this.config);
    const response = await client.processSigninResponse(callbackUrl);
    try {
      await this.checks.idToken(response.id_token, client, this.config);
    } catch (failure) {
      this.signInStateStorage.clear();
      this.oidcClient = null;
      throw failure;
    }
    return signedInTokens(response);
  }

  /** Asks the provider for new tokens with the refresh token of `tokens`. */
  async refreshGrant(tokens: TokenData): Promise<RefreshAnswer> {
    const state: UseRefreshTokenArgs['state'] = {
      refresh_token: tokens.refreshToken!,
      id_token: tokens.idToken,
      session_state: null,
      scope: tokens.scope,
      profile: (tokens.profile ?? {}) as UseRefreshTokenArgs['state']['profile'],
    };
    try {
      // The client applies its request limit to the refresh grant only when asked to.
      const response = await this.client().useRefreshToken({
        state,
        timeoutInSeconds: PROVIDER_REQUEST_TIMEOUT_SECONDS,
      });
      const idToken = response.id_token;
      return {
        ok: true,
        tokens: refreshedTokens(tokens, response),
        ...(idToken && idToken !== tokens.idToken ? { newIdToken: idToken } : {}),
      };
    } catch (error) {
      const deadGrant =
        error instanceof ErrorResponse && error.error !== null && DEAD_GRANT_CODES.has(error.error);
      return { ok: false, error, deadGrant };
    }
  }

  /** Checks a new ID token as at sign-in (after a refresh brought one). */
  async checkIdToken(idToken: string): Promise<void> {
    await this.checks.idToken(idToken, this.client(), this.config);
  }

  /** The provider's end-session address for the session of `idToken`. */
  async endSessionUrl(idToken: string): Promise<string> {
    const request = await this.client().createSignoutRequest({
      id_token_hint: idToken,
      post_logout_redirect_uri: this.config.redirectUri,
    });
    return request.url;
  }
}
