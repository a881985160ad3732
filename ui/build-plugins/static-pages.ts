/**
 * Build-time helpers for the page set (run by Vite in Node, never in the page).
 *
 * - `routePages`: after the build, writes a copy of index.html for every route as path + ".html"
 *   ("settings/decoration.html"), the static page the host serves for a route loaded directly.
 * - `serveResources`: lets the development server and `vite preview` answer the static files of
 *   resources/ ("/desktop-splash.svg", "/splash.html", "/404.html") at the site root, where the
 *   host serves them from its embedded table; the build itself does not copy them.
 */
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import type { Connect, Plugin } from 'vite';
import { ROUTE_PATHS } from '../shell/routes/route-paths';

export function routePages(): Plugin {
  return {
    name: 'zentrova-route-pages',
    apply: 'build',
    writeBundle(options) {
      const outDir = options.dir;
      if (!outDir) return;
      const index = join(outDir, 'index.html');
      for (const route of ROUTE_PATHS) {
        const page = join(outDir, `${route.slice(1)}.html`);
        mkdirSync(dirname(page), { recursive: true });
        copyFileSync(index, page);
      }
    },
  };
}

const MIME: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function resourceMiddleware(root: string): Connect.NextHandleFunction {
  const base = resolve(root);
  return (req, res, next) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return next();
    const path = decodeURIComponent((req.url ?? '/').split('?')[0] ?? '/');
    const file = normalize(join(base, path));
    // Only files inside the folder, never a path that climbs out of it.
    if (!file.startsWith(base + sep) || !existsSync(file) || !statSync(file).isFile())
      return next();
    res.setHeader('Content-Type', MIME[extname(file)] ?? 'application/octet-stream');
    res.end(req.method === 'HEAD' ? undefined : readFileSync(file));
  };
}

export function serveResources(root: string): Plugin {
  return {
    name: 'zentrova-serve-resources',
    configureServer(server) {
      server.middlewares.use(resourceMiddleware(root));
    },
    configurePreviewServer(server) {
      server.middlewares.use(resourceMiddleware(root));
    },
  };
}
