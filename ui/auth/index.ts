// Sign-in, token lifecycle and the two sign-in screens.
export {
  SIGNIN_STATE_KEY,
  TOKENS_KEY,
  createMemoryTokenPersistence,
  createSignInStatePersistence,
  createTokenPersistence,
} from './persistence';
export type { SignInStatePersistence, TokenPersistence } from './persistence';
export { createBrowserSignInStorage } from './signin-storage';
export {
  AUTH_CONFIG,
  isAuthConfigured,
  isLoopbackRedirectUri,
  pageOrigin,
  resolveAuthConfig,
} from './config';
export type { AuthConfig } from './config';
export { AuthService } from './auth-service';
export type { AuthDeps, LogoutOutcome } from './auth-service';
export { normalizeLoadedAuth } from './token-record';
export type { TokenData } from './token-record';
export { bearerTokenFunction, createAuthDeps, createAuthRuntime } from './service';
export type { AuthRuntime, AuthRuntimeOptions } from './service';
export { AuthRuntimeProvider, useAuthRuntime } from './AuthRuntimeContext';
export {
  AUTH_SESSION_QUERY_KEY,
  LOGIN_MUTATION_KEY,
  LOGOUT_MUTATION_KEY,
  fetchAuthSession,
  useAuthSession,
  useLogin,
  useLogout,
} from './session';
export type { AuthSession, LogoutOptions } from './session';
export { AuthGate } from './AuthGate';
export { useDeepLinkSignIn } from './useDeepLinkSignIn';
export { LoginPage } from './LoginPage';
export { OAuthReturnPage } from './OAuthReturnPage';
