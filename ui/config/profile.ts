/**
 * Build profile: every URL of the platform, fixed at build time. The build defines
 * `__ZENTROVA_PROFILE__` ("local" by default, "production" when packaging); "local" points at the
 * local platform that `make run` starts on 127.0.0.1:8800. Also how a page served by the
 * development server is told apart (`isLoopbackWebPage`).
 */
declare const __ZENTROVA_PROFILE__: string | undefined;

export interface BuildProfile {
  name: 'local' | 'production';
  /** OpenID Connect issuer of Miravel ID. */
  issuerUrl: string;
  /** Base URL of the platform console API gateway (the three prefixes hang below it). */
  consoleBaseUrl: string;
  /** Platform domain: agents' internal hosts end with it. */
  platformDomain: string;
  /** Where the category images of agent avatars live. */
  mediaBaseUrl: string;
  termsUrl: string;
  privacyUrl: string;
}

export const LOCAL_PLATFORM_ORIGIN = 'http://127.0.0.1:8800';

const local: BuildProfile = {
  name: 'local',
  issuerUrl: `${LOCAL_PLATFORM_ORIGIN}/oidc`,
  consoleBaseUrl: LOCAL_PLATFORM_ORIGIN,
  platformDomain: 'agents.local.miravel.test',
  mediaBaseUrl: `${LOCAL_PLATFORM_ORIGIN}/media`,
  termsUrl: `${LOCAL_PLATFORM_ORIGIN}/legal/terms`,
  privacyUrl: `${LOCAL_PLATFORM_ORIGIN}/legal/privacy`,
};

const production: BuildProfile = {
  name: 'production',
  issuerUrl: 'https://id.miravel.ai/realms/miravel',
  consoleBaseUrl: 'https://console.miravel.ai',
  platformDomain: 'agents.miravel.ai',
  mediaBaseUrl: 'https://media.miravel.ai/agents',
  termsUrl: 'https://miravel.ai/legal/terms',
  privacyUrl: 'https://miravel.ai/legal/privacy',
};

export const BUILD_PROFILE: BuildProfile =
  (typeof __ZENTROVA_PROFILE__ === 'string' ? __ZENTROVA_PROFILE__ : 'local') === 'production'
    ? production
    : local;

/** This machine's loopback interface, as a page's address names it. */
export const LOOPBACK_HOSTS: ReadonlySet<string> = new Set(['localhost', '127.0.0.1', '[::1]']);

/**
 * Whether a page is served over http(s) from this machine: the development server of `make dev`,
 * which proxies "/u-api" to the platform, so the page reaches the console through its own origin
 * instead of across origins.
 */
export function isLoopbackWebPage(
  page: Pick<Location, 'protocol' | 'hostname'> | undefined,
): boolean {
  return (
    page !== undefined &&
    (page.protocol === 'http:' || page.protocol === 'https:') &&
    LOOPBACK_HOSTS.has(page.hostname)
  );
}
