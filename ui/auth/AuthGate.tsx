/**
 * The gate of the main layout: completes a sign-in return that lands on the main page, and sends a
 * user without a valid session to "/login". Children render only once the user may stay.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { FullWindowLoading } from './FullWindowLoading';
import { useAuthRuntime } from './AuthRuntimeContext';
import { AUTH_SESSION_QUERY_KEY, type AuthSession } from './session';
import { sessionEndedText, signInFailureText } from './sign-in-failure';

export const RETURN_KEY_PREFIX = 'agent-oauth:';

/** The session-storage key that marks a return as processed: by state, else by the code's start. */
export function returnDuplicateKey(params: URLSearchParams): string | null {
  const code = params.get('code');
  if (code === null) return null;
  const state = params.get('state');
  return RETURN_KEY_PREFIX + (state ?? code.slice(0, 32));
}

const SIGNED_OUT: AuthSession = { isAuthenticated: false, profile: null, tokenData: null };

export const loginErrorRoute = (message: string) => `/login?error=${encodeURIComponent(message)}`;

function errorMessage(error: unknown): string {
  return signInFailureText(error);
}

function session(): Storage | undefined {
  try {
    return window.sessionStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export interface AuthGateProps {
  children: ReactNode;
  /** Shown until the gate has decided; the app passes its brand screen. */
  fallback?: ReactNode;
}

export function AuthGate({ children, fallback }: AuthGateProps) {
  const [ready, setReady] = useState(false);
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const runtime = useAuthRuntime();

  useEffect(() => {
    let alive = true;
    const replace = (path: string) => {
      if (alive) void navigate(path, { replace: true });
    };
    (async () => {
      const service = await runtime.getService();
      if (!alive) return;
      const params = new URLSearchParams(window.location.search);
      const error = params.get('error');
      if (error) {
        replace(loginErrorRoute(params.get('error_description') || error));
        return;
      }
      const duplicateKey = returnDuplicateKey(params);
      if (duplicateKey) {
        const seen = session()?.getItem(duplicateKey);
        if (seen !== null && seen !== undefined) {
          replace('/');
          if (alive) setReady(true);
          return;
        }
        try {
          await service.completeLogin(window.location.href);
        } catch (failure) {
          session()?.removeItem(duplicateKey);
          replace(loginErrorRoute(errorMessage(failure)));
          return;
        }
        session()?.setItem(duplicateKey, '1');
        if (!alive) return;
        void queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
        replace('/');
        setReady(true);
        return;
      }
      // The runtime hands out the service already initialised from the token store: reading the
      // store again here would only delay the first screen.
      const valid = await service.ensureValidAccessToken();
      if (!alive) return;
      if (valid) setReady(true);
      else replace('/login');
    })().catch((failure: unknown) => replace(loginErrorRoute(errorMessage(failure))));
    return () => {
      alive = false;
    };
    // Runs once when the main layout mounts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!ready) return;
    let alive = true;
    const onVisibilityChange = () => {
      if (document.visibilityState !== 'visible') return;
      void (async () => {
        const service = await runtime.getService();
        await service.initialize();
        const valid = await service.ensureValidAccessToken();
        void queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
        if (!valid && alive) void navigate('/login', { replace: true });
      })().catch(() => {
        // The next visibility change or request tries again.
      });
    };
    document.addEventListener('visibilitychange', onVisibilityChange);
    // A grant the provider refused for good ends the session at once, not at the next look.
    let unsubscribe: (() => void) | undefined;
    void runtime.getService().then((service) => {
      if (!alive) return;
      unsubscribe = service.onSessionEnded(() => {
        if (!alive) return;
        // Signed out at once in the cache too: the login page must not see the old session while
        // the query reloads and send the user back here, losing the notice on the way.
        queryClient.setQueryData<AuthSession>(AUTH_SESSION_QUERY_KEY, SIGNED_OUT);
        void queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
        void navigate(loginErrorRoute(sessionEndedText()), { replace: true });
      });
    });
    return () => {
      alive = false;
      unsubscribe?.();
      document.removeEventListener('visibilitychange', onVisibilityChange);
    };
  }, [ready, navigate, queryClient, runtime]);

  return ready ? <>{children}</> : (fallback ?? <FullWindowLoading />);
}
