/**
 * The one OpenID Connect client the platform knows: the desktop app, a public native client that
 * signs in with PKCE and comes back by a loopback receiver, its own URL scheme, or the development
 * return page.
 */
export const CLIENT_ID = 'zentrova';

/** Loopback redirects match on any port (native-client rules); the registered one uses 8877. */
export const REDIRECT_URIS = [
  'http://localhost:8877/callback',
  'http://127.0.0.1:8877/callback',
  'zentrova://oauth',
  'http://127.0.0.1:1420/oauth-return',
];

/**
 * The app sends its sign-in redirect URI as the post-logout redirect URI, so every redirect URI is
 * also accepted after sign-out, plus a page of the development server.
 */
export const POST_LOGOUT_REDIRECT_URIS = [...REDIRECT_URIS, 'http://127.0.0.1:1420/logged-out'];

/**
 * Origins allowed to call the token endpoint and the console API from a page: the UI served by the
 * desktop host's own scheme, and the development server.
 */
export const BROWSER_ORIGINS = [
  'zentrova-app://localhost',
  'http://127.0.0.1:1420',
  'http://localhost:1420',
];
