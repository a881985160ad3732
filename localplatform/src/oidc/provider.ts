/**
 * The identity provider: a certified OpenID Provider (oidc-provider) configured for the desktop
 * app. Public native client with PKCE S256, refresh tokens for "openid profile" (the app never asks
 * for offline_access), rotation on every refresh, RP-initiated logout, and consent granted without
 * asking, since the app is the platform's own first-party client.
 */
import { generateKeyPairSync } from 'node:crypto';
import Provider, {
  type AccountClaims,
  type Adapter,
  type Configuration,
  type KoaContextWithOIDC,
} from 'oidc-provider';
import type { PlatformSettings } from '../settings';
import type { AccountDirectory } from './accounts';
import { BROWSER_ORIGINS, CLIENT_ID, POST_LOGOUT_REDIRECT_URIS, REDIRECT_URIS } from './client';
import { logoutPage, errorPage, loggedOutPage } from './pages';

export const OIDC_MOUNT_PATH = '/oidc';

let signingKey: Record<string, unknown> | undefined;

/** One RSA key per process: ID tokens stay verifiable across resets of the provider. */
function processSigningKey(): Record<string, unknown> {
  if (!signingKey) {
    const { privateKey } = generateKeyPairSync('rsa', { modulusLength: 2048 });
    signingKey = {
      ...privateKey.export({ format: 'jwk' }),
      kid: 'local-rs256',
      use: 'sig',
      alg: 'RS256',
    };
  }
  return signingKey;
}

export interface ProviderOptions {
  publicBaseUrl: string;
  settings: PlatformSettings;
  accounts: AccountDirectory;
  /** Keys that sign the provider's cookies; kept across resets so browser sessions stay valid. */
  cookieKeys: string[];
  /** Storage of sessions, grants and tokens; kept across resets. */
  adapter: (model: string) => Adapter;
}

export function createProvider(options: ProviderOptions): Provider {
  const { publicBaseUrl, settings, accounts, cookieKeys, adapter } = options;
  const issuer = `${publicBaseUrl}${OIDC_MOUNT_PATH}`;
  const configuration: Configuration = {
    adapter,
    clients: [
      {
        client_id: CLIENT_ID,
        client_name: 'Zentrova',
        application_type: 'native',
        token_endpoint_auth_method: 'none',
        grant_types: ['authorization_code', 'refresh_token'],
        response_types: ['code'],
        redirect_uris: REDIRECT_URIS,
        post_logout_redirect_uris: POST_LOGOUT_REDIRECT_URIS,
      },
    ],
    pkce: { required: () => true },
    scopes: ['openid', 'offline_access', 'profile', 'email'],
    claims: {
      openid: ['sub'],
      profile: ['given_name', 'family_name', 'name', 'picture', 'email', 'email_verified'],
      email: ['email', 'email_verified'],
    },
    // The app reads the profile from the ID token alone (it makes no user-info request).
    conformIdTokenClaims: false,
    findAccount: (_ctx, sub) => {
      const claims = accounts.claims(sub);
      return claims ? { accountId: sub, claims: (): AccountClaims => ({ ...claims }) } : undefined;
    },
    features: {
      devInteractions: { enabled: false },
      revocation: { enabled: true },
      rpInitiatedLogout: {
        enabled: true,
        logoutSource: (ctx, form) => {
          ctx.type = 'html';
          ctx.body = logoutPage(form);
        },
        postLogoutSuccessSource: (ctx) => {
          ctx.type = 'html';
          ctx.body = loggedOutPage();
        },
      },
    },
    // The app asks for "openid profile" without offline_access and still renews its tokens.
    issueRefreshToken: (_ctx, client) => client.grantTypeAllowed('refresh_token'),
    // Consent is part of signing in to the platform's own app: grant what it asks for.
    loadExistingGrant: async (ctx: KoaContextWithOIDC) => {
      const grantId =
        ctx.oidc.result?.consent?.grantId ??
        ctx.oidc.session?.grantIdFor(ctx.oidc.client!.clientId);
      if (grantId) {
        const existing = await ctx.oidc.provider.Grant.find(grantId);
        if (existing) return existing;
      }
      if (!ctx.oidc.session?.accountId) return undefined;
      const grant = new ctx.oidc.provider.Grant({
        accountId: ctx.oidc.session.accountId,
        clientId: ctx.oidc.client!.clientId,
      });
      grant.addOIDCScope(String(ctx.oidc.params?.scope ?? 'openid'));
      await grant.save();
      return grant;
    },
    // The app's page origins, and the platform's own origin: the desktop host's HTTP client marks
    // its requests with the target's origin.
    clientBasedCORS: (_ctx, origin) => origin === publicBaseUrl || BROWSER_ORIGINS.includes(origin),
    interactions: {
      url: (_ctx, interaction) => `${OIDC_MOUNT_PATH}/interaction/${interaction.uid}`,
    },
    ttl: {
      AccessToken: () => settings.accessTokenTtl,
      IdToken: () => settings.idTokenTtl,
      RefreshToken: () => settings.refreshTokenTtl,
      Session: settings.refreshTokenTtl,
      Grant: settings.refreshTokenTtl,
      Interaction: 600,
      AuthorizationCode: 60,
    },
    clockTolerance: settings.clockTolerance,
    cookies: { keys: cookieKeys },
    jwks: { keys: [processSigningKey()] },
    renderError: (ctx, out) => {
      ctx.type = 'html';
      ctx.body = errorPage(
        String(out.error),
        out.error_description ? String(out.error_description) : '',
      );
    },
  };
  return new Provider(issuer, configuration);
}
