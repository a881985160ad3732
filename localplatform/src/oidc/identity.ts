/**
 * The identity provider as the rest of the platform uses it: an express handler for `/oidc`, and a
 * check of bearer tokens. A reset replaces the provider so that new lifetimes and clock tolerance
 * apply; sign-ins survive it (the provider's in-memory store and cookie keys outlive the provider),
 * so a test can reset the data without signing the app in again.
 */
import { randomBytes } from 'node:crypto';
import express from 'express';
import type Provider from 'oidc-provider';
import type { PlatformSettings } from '../settings';
import type { AccountDirectory } from './accounts';
import { createInteractionRouter } from './interactions';
import { SharedMemoryStore } from './memory-adapter';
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
  const cookieKeys = [randomBytes(32).toString('base64url')];
  const adapter = new SharedMemoryStore().adapterFactory();
  let provider: Provider = createProvider({ ...options, cookieKeys, adapter });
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
      provider = createProvider({ publicBaseUrl, settings, accounts, cookieKeys, adapter });
      handler = provider.callback();
    },
  };
}
