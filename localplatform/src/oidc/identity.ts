/**
 * The identity provider as the rest of the platform uses it: an express handler for `/oidc`, and a
 * check of bearer tokens. A reset replaces the provider (all sessions and tokens are gone, new
 * lifetimes apply), which is why callers reach it through this holder.
 */
import express from 'express';
import type Provider from 'oidc-provider';
import type { PlatformSettings } from '../settings';
import type { AccountDirectory } from './accounts';
import { createInteractionRouter } from './interactions';
import { createProvider } from './provider';

export interface IdentityProvider {
  readonly issuer: string;
  /** Mount at `/oidc`. */
  readonly router: express.Router;
  /** The account id of a valid, unexpired access token, or null. */
  verifyAccessToken(token: string): Promise<string | null>;
  /** A fresh provider with the given settings. */
  reset(settings: PlatformSettings): void;
}

export function createIdentityProvider(options: {
  publicBaseUrl: string;
  settings: PlatformSettings;
  accounts: AccountDirectory;
}): IdentityProvider {
  const { publicBaseUrl, accounts } = options;
  let provider: Provider = createProvider(options);
  let handler = provider.callback();

  const router = express.Router();
  router.use(createInteractionRouter(() => provider, accounts));
  router.use((req, res) => handler(req, res));

  return {
    issuer: provider.issuer,
    router,
    async verifyAccessToken(token) {
      if (!token) return null;
      // find() checks the expiry with the provider's clock tolerance, as its user-info endpoint does.
      const accessToken = await provider.AccessToken.find(token);
      return accessToken?.accountId ?? null;
    },
    reset(settings) {
      provider = createProvider({ publicBaseUrl, settings, accounts });
      handler = provider.callback();
    },
  };
}
