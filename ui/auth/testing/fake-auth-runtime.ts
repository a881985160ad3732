/** Test support: a sign-in runtime around a stand-in service. */
import { vi } from 'vitest';
import type { AuthService } from '../auth-service';
import type { AuthConfig } from '../config';
import type { AuthRuntime } from '../service';

export const TEST_AUTH_CONFIG: AuthConfig = {
  authority: 'http://127.0.0.1:8800/oidc',
  clientId: 'zentrova',
  redirectUri: 'http://localhost:8877/callback',
  scope: 'openid profile',
};

export function fakeAuthRuntime(
  service: Partial<Record<keyof AuthService, unknown>>,
  overrides: Partial<AuthRuntime> = {},
): AuthRuntime {
  return {
    inDesktopHost: false,
    config: TEST_AUTH_CONFIG,
    getService: async () => service as unknown as AuthService,
    getBearerToken: async () => undefined,
    openInSystemBrowser: vi.fn(async (_url: string) => {}),
    running: { loopback: false, deepLink: false },
    ...overrides,
  };
}
