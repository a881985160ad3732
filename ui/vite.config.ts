import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { routePages, serveResources } from './build-plugins/static-pages';

const uiRoot = fileURLToPath(new URL('.', import.meta.url));
const outDir = fileURLToPath(new URL('../build/ui', import.meta.url));
// Build profile (see ui/config/profile.ts): chosen by the Makefile at build time, never at run time.
const profile = process.env.ZENTROVA_PROFILE === 'production' ? 'production' : 'local';

// The build is embedded into the host and served from its own scheme at the origin's root. Asset
// URLs are absolute, because nested routes ("/settings/decoration") load the same page.
// In development the UI runs on port 1420 and the console API is proxied to the local platform,
// so a plain browser on a loopback origin talks to it without CORS.
export default defineConfig({
  root: uiRoot,
  base: '/',
  plugins: [
    react(),
    routePages(),
    serveResources(fileURLToPath(new URL('../resources', import.meta.url))),
  ],
  define: { __ZENTROVA_PROFILE__: JSON.stringify(profile) },
  build: {
    outDir,
    emptyOutDir: true,
    chunkSizeWarningLimit: 1500,
  },
  server: {
    host: '127.0.0.1',
    port: 1420,
    strictPort: true,
    proxy: {
      '/u-api': { target: 'http://127.0.0.1:8800', changeOrigin: true },
    },
  },
});
