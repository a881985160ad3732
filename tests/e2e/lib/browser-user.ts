/**
 * Private user folders (XDG data, config, runtime, cache) whose default http(s) handler is the
 * headless sign-in helper, so a sign-in started by the app completes without a person. Used by the
 * end-to-end sign-in tests and by the headless tour of `make run`.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { REPO_ROOT } from './host';

const BROWSER_SCRIPT = join(REPO_ROOT, 'tests/e2e/lib/headless-browser.sh');
const DESKTOP_FILE = 'zentrova-headless-browser.desktop';

/** Creates the folders under `root` and answers the environment that points the app at them. */
export function headlessBrowserUser(root: string): Record<string, string> {
  const data = join(root, 'data');
  const config = join(root, 'config');
  const runtime = join(root, 'runtime');
  const cache = join(root, 'cache');
  for (const folder of [data, config, runtime, cache, join(data, 'applications')]) {
    mkdirSync(folder, { recursive: true, mode: 0o700 });
  }
  writeFileSync(
    join(data, 'applications', DESKTOP_FILE),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Zentrova headless browser',
      `Exec=${BROWSER_SCRIPT} %u`,
      'NoDisplay=true',
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(config, 'mimeapps.list'),
    [
      '[Default Applications]',
      `x-scheme-handler/http=${DESKTOP_FILE}`,
      `x-scheme-handler/https=${DESKTOP_FILE}`,
      '',
    ].join('\n'),
  );
  return {
    XDG_DATA_HOME: data,
    XDG_CONFIG_HOME: config,
    XDG_RUNTIME_DIR: runtime,
    XDG_CACHE_HOME: cache,
    ZENTROVA_BROWSER_LOG: join(root, 'browser.log'),
    ZENTROVA_BROWSER_COOKIES: join(root, 'cookies.json'),
  };
}
