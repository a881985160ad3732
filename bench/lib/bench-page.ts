/**
 * The one page of the browser benchmarks: a full-height root that the benchmark's `page.tsx` (in
 * its own folder) draws into. The page is not a file of its own: the build is given it from here,
 * so every benchmark page has the same frame.
 */
import react from '@vitejs/plugin-react';
import { join } from 'node:path';
import { build, type Plugin } from 'vite';

function pageHtml(title: string): string {
  return `<!doctype html>
<html lang="en">
  <head>
    <meta charset="utf-8" />
    <title>${title}</title>
    <style>
      html,
      body,
      #root {
        height: 100%;
        margin: 0;
      }
      body {
        overflow: hidden;
      }
    </style>
  </head>
  <body>
    <div id="root"></div>
    <script type="module" src="./page.tsx"></script>
  </body>
</html>
`;
}

/** Hands the build `page.html` of `folder` from the template. */
function templatePage(path: string, title: string): Plugin {
  return {
    name: 'bench-page',
    enforce: 'pre',
    resolveId: (id) => (id === path ? path : null),
    load: (id) => (id === path ? pageHtml(title) : null),
  };
}

/** Builds the page of the benchmark in `folder` (its `page.tsx`) into `outDir` as page.html. */
export async function buildBenchPage(folder: string, outDir: string, title: string): Promise<void> {
  const page = join(folder, 'page.html');
  await build({
    root: folder,
    base: '/',
    logLevel: 'warn',
    configFile: false,
    plugins: [templatePage(page, title), react()],
    define: { __ZENTROVA_PROFILE__: JSON.stringify('local') },
    build: { outDir, emptyOutDir: true, rollupOptions: { input: page } },
  });
}
