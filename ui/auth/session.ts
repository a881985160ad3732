/**
 * The React side of the sign-in: the session query and the sign-in and sign-out mutations (the
 * sign-in road itself, `./sign-in.ts`, loads with the first press of "sign in").
 */
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import type { LogoutOutcome } from './auth-service';
import type { TokenData } from './token-record';
import { useAuthRuntime } from './AuthRuntimeContext';
import type { AuthRuntime } from './service';

export const AUTH_SESSION_QUERY_KEY = ['ZENTROVA_AUTH_SESSION'] as const;
export const LOGIN_MUTATION_KEY = ['ZENTROVA_LOGIN'] as const;
export const LOGOUT_MUTATION_KEY = ['ZENTROVA_LOGOUT'] as const;

/**
 * Ends the wait for the browser at once, and with it the host's receiver (its port is free again;
 * a browser coming back later finds nobody listening).
 */
export function cancelSignIn(runtime: AuthRuntime): void {
  runtime.running.cancelLoopback?.();
}

export interface AuthSession {
  isAuthenticated: boolean;
  profile: Record<string, unknown> | null;
  tokenData: TokenData | null;
}

export async function fetchAuthSession(runtime: AuthRuntime): Promise<AuthSession> {
  const service = await runtime.getService();
  await service.initialize();
  await service.ensureValidAccessToken();
  return {
    isAuthenticated: service.isAuthenticated(),
    profile: service.getUserProfile(),
    tokenData: service.getTokenData(),
  };
}

export function useAuthSession() {
  const runtime = useAuthRuntime();
  return useQuery({ queryKey: AUTH_SESSION_QUERY_KEY, queryFn: () => fetchAuthSession(runtime) });
}

export function useLogin() {
  const queryClient = useQueryClient();
  const runtime = useAuthRuntime();
  return useMutation({
    mutationKey: LOGIN_MUTATION_KEY,
    mutationFn: async () => (await import('./sign-in')).signIn(runtime),
    onSettled: () => queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY }),
  });
}

/** Loads the application anew at `path` (a full page load, dropping every in-memory state). */
export function reloadAt(path: string): void {
  window.location.assign(path);
}

export interface LogoutOptions {
  /**
   * Runs before the reload when the sign-out did not finish cleanly (the end-session page did not
   * open, or the sign-out failed), so the screen can tell the user; the reload waits for it.
   */
  onIncomplete?: (failure: unknown) => Promise<void> | void;
}

export function useLogout({ onIncomplete }: LogoutOptions = {}) {
  const queryClient = useQueryClient();
  const runtime = useAuthRuntime();
  return useMutation({
    mutationKey: LOGOUT_MUTATION_KEY,
    mutationFn: async (): Promise<LogoutOutcome> => {
      const service = await runtime.getService();
      return service.logout();
    },
    onSettled: async (outcome, failure) => {
      await queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
      if (failure || outcome?.platformSessionMayBeOpen) {
        try {
          await onIncomplete?.(failure);
        } catch {
          // Telling the user is best effort; the sign-in screen comes either way.
        }
      }
      reloadAt('/login');
    },
  });
}
