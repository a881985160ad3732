/** Test support: a sign-in runtime around a stand-in service. */
import { vi } from 'vitest';
import { browserHost } from '../../host/testing/fake-host';
import type { AuthService } from '../auth-service';
import type { AuthConfig } from '../config';
import type { AuthRuntime } from '../service';

export const TEST_AUTH_CONFIG: AuthConfig = {
  authority: 'http://127.0.0.1:8800/oidc',
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};

/** A runtime around `service`; the host's sign-in facilities are a plain browser's unless given. */
export function fakeAuthRuntime(
  service: Partial<Record<keyof AuthService, unknown>>,
  overrides: Partial<AuthRuntime> = {},
): AuthRuntime {
  const { loopback, deepLinks } = browserHost();
  return {
    inDesktopHost: false,
    config: TEST_AUTH_CONFIG,
    getService: async () => service as unknown as AuthService,
    getBearerToken: async () => undefined,
    openInSystemBrowser: vi.fn(async (_url: string) => {}),
    loopback,
    deepLinks,
    running: { loopback: false, deepLink: false },
    ...overrides,
  };
}
