import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// One run covers the UI (happy-dom) and the local platform (node). End-to-end suites live in
// tests/e2e and run through their own script, because they need Xvfb, the host and a browser.
export default defineConfig({
  plugins: [react()],
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'ui',
          include: ['ui/**/*.test.{ts,tsx}'],
          environment: 'happy-dom',
          setupFiles: ['ui/test-setup.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'localplatform',
          include: ['localplatform/**/*.test.ts'],
          environment: 'node',
          testTimeout: 30000,
        },
      },
    ],
  },
});
