/**
 * Hands the page's sign-in runtime to the sign-in screens and hooks. The composition root provides
 * it; a screen rendered without it is a wiring fault and says so.
 */
import { createContext, useContext, type ReactNode } from 'react';
import type { AuthRuntime } from './service';

const AuthRuntimeContext = createContext<AuthRuntime | null>(null);

export function AuthRuntimeProvider({
  runtime,
  children,
}: {
  runtime: AuthRuntime;
  children: ReactNode;
}) {
  return <AuthRuntimeContext.Provider value={runtime}>{children}</AuthRuntimeContext.Provider>;
}

export function useAuthRuntime(): AuthRuntime {
  const runtime = useContext(AuthRuntimeContext);
  if (!runtime) {
    throw new Error(
      'The sign-in runtime is missing: render this screen inside the app services provider',
    );
  }
  return runtime;
}
