/**
 * The host's facilities that screens use while they draw: the dialogs (confirmations), tactile
 * feedback, notifications, the opener (links of replies) and the HTTP client (images of replies).
 * The composition root hands them down with `ScreenHostProvider`; screens read them with
 * `useScreenHost`. It lives in the settings layer because every screen layer builds on it, and it
 * names only the host's interfaces (`ui/host/types`): no screen reaches the host itself.
 */
import { createContext, createElement, useContext, type ReactNode } from 'react';
import type { Host } from '../host/types';

export type ScreenHost = Pick<
  Host,
  'kind' | 'app' | 'dialog' | 'opener' | 'notifications' | 'http'
>;

const ScreenHostContext = createContext<ScreenHost | null>(null);

export function ScreenHostProvider({ host, children }: { host: ScreenHost; children: ReactNode }) {
  return createElement(ScreenHostContext.Provider, { value: host }, children);
}

export function useScreenHost(): ScreenHost {
  const host = useContext(ScreenHostContext);
  if (!host) {
    throw new Error('The host is missing: render this screen inside the app services provider');
  }
  return host;
}
