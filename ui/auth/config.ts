/**
 * The OpenID Connect settings of the sign-in: fixed at build time by the build profile. The client
 * is public (no secret) and uses PKCE; the redirect URI picks the road the answer comes back by.
 */
import { BUILD_PROFILE } from '../config/profile';

export interface AuthConfig {
  authority: string;
  clientId: string;
  redirectUri: string;
  scope: string;
  /** How far the provider's clock may differ from ours when ID tokens are checked; 300 s if unset. */
  clockToleranceSeconds?: number;
}

export const DEFAULT_SCOPE = 'openid profile';
export const DEEP_LINK_REDIRECT_URI = 'zentrova://oauth';
export const DEV_RETURN_PAGE_URI = 'http://127.0.0.1:1420/oauth-return';

export const AUTH_CONFIG: AuthConfig = {
  authority: BUILD_PROFILE.issuerUrl,
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: DEFAULT_SCOPE,
};

export function isAuthConfigured(config: AuthConfig = AUTH_CONFIG): boolean {
  return [config.authority, config.clientId, config.redirectUri].every(
    (value) => (value ?? '').trim() !== '',
  );
}

/** True for http URLs on exactly "localhost" or "127.0.0.1": the host's loopback receiver can take them. */
export function isLoopbackRedirectUri(text: string | null | undefined): boolean {
  try {
    const url = new URL((text ?? '').trim());
    return (
      url.protocol === 'http:' && (url.hostname === 'localhost' || url.hostname === '127.0.0.1')
    );
  } catch {
    return false;
  }
}

export interface ResolveEnvironment {
  /** Whether the page runs inside the desktop host; may throw, which counts as "outside". */
  inDesktopHost: () => boolean;
  /** The page origin, or undefined when the page has none. */
  origin: () => string | undefined;
}

/** The page's own origin, or undefined for a page without one. */
export function pageOrigin(): string | undefined {
  if (typeof window === 'undefined') return undefined;
  const origin = window.location?.origin;
  return origin && origin !== 'null' ? origin : undefined;
}

/** The configuration in effect: trimmed, with the redirect URI filled in when none is configured. */
export function resolveAuthConfig(config: AuthConfig, environment: ResolveEnvironment): AuthConfig {
  const configured = (config.redirectUri ?? '').trim();
  let redirectUri = configured;
  if (!redirectUri) {
    let inHost = false;
    try {
      inHost = environment.inDesktopHost();
    } catch {
      inHost = false;
    }
    if (inHost) redirectUri = DEEP_LINK_REDIRECT_URI;
    else {
      const origin = environment.origin();
      redirectUri = origin ? `${origin}/oauth-return` : DEV_RETURN_PAGE_URI;
    }
  }
  return {
    authority: (config.authority ?? '').trim(),
    clientId: (config.clientId ?? '').trim(),
    scope: (config.scope ?? '').trim() || DEFAULT_SCOPE,
    redirectUri,
    ...(config.clockToleranceSeconds !== undefined
      ? { clockToleranceSeconds: config.clockToleranceSeconds }
      : {}),
  };
}
