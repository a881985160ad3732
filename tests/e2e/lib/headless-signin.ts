/**
 * A headless "system browser" for the local platform's identity provider. Given an authorization
 * URL it signs the demo user in through the login form (with a cookie jar, following redirects by
 * hand) until the identity provider sends the browser to the app's redirect URI. Given an
 * end-session URL it confirms the sign-out the same way.
 *
 * Where the browser finally lands:
 * - the loopback receiver (`http://localhost:<port>/...` or `http://127.0.0.1:<port>/...`, except
 *   the development return page) with a sign-in answer: requested over HTTP, as a browser would;
 *   a post-logout return there is only reported, since no receiver waits for it;
 * - "zentrova://..." and "http://127.0.0.1:1420/oauth-return...": returned, not requested (the
 *   command-line form hands a custom-scheme URL to `xdg-open`, as a browser hands it to the OS).
 *
 * Given a demo agent's consent page ("/consent/<token>" of the local platform), it presses the
 * page's "Разрешить", as the user would.
 *
 * Command line (registered as the default browser of a temporary XDG configuration in tests, through
 * `headless-browser.sh`, which runs it from the repository whatever the caller's directory):
 *   node --import tsx tests/e2e/lib/headless-signin.ts [--cookie-jar file] <url>
 * With a cookie jar file, the browser keeps its identity-provider session between runs, so that a
 * later sign-out ends the session of the earlier sign-in.
 */
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

export const DEMO_LOGIN = 'demo@zentrova.test';
export const DEMO_PASSWORD = 'demo';

export interface HeadlessSignInOptions {
  login?: string;
  password?: string;
  /** Request the loopback receiver at the end (default true). */
  deliverToLoopback?: boolean;
  /** Upper bound on the redirects and pages followed. */
  maxSteps?: number;
  fetchImpl?: typeof fetch;
  /** The browser's cookies; pass the same jar to a later sign-out so it ends the same session. */
  jar?: CookieJar;
}

export interface HeadlessSignInResult {
  /** The URL the identity provider finally sent the browser to (with `code`, `state`, `iss`). */
  finalUrl: string;
  /** Status of the loopback receiver's answer, when it was requested. */
  deliveredStatus?: number;
}

export class CookieJar {
  private readonly cookies = new Map<string, string>();

  static fromJSON(entries: unknown): CookieJar {
    const jar = new CookieJar();
    if (Array.isArray(entries)) {
      for (const entry of entries) {
        if (Array.isArray(entry) && typeof entry[0] === 'string' && typeof entry[1] === 'string') {
          jar.cookies.set(entry[0], entry[1]);
        }
      }
    }
    return jar;
  }

  toJSON(): Array<[string, string]> {
    return [...this.cookies];
  }

  store(response: Response): void {
    for (const header of response.headers.getSetCookie()) {
      const [pair] = header.split(';');
      const index = pair!.indexOf('=');
      if (index <= 0) continue;
      const name = pair!.slice(0, index).trim();
      const value = pair!.slice(index + 1).trim();
      // An expired or emptied cookie is removed by the server this way.
      if (value === '' || /expires=Thu, 01 Jan 1970/i.test(header)) this.cookies.delete(name);
      else this.cookies.set(name, value);
    }
  }

  header(): string {
    return [...this.cookies].map(([name, value]) => `${name}=${value}`).join('; ');
  }
}

function isReturnToApp(url: URL, providerOrigin: string): boolean {
  return url.origin !== providerOrigin || (url.protocol !== 'http:' && url.protocol !== 'https:');
}

/** A sign-in answer for the loopback receiver (a post-logout return has no receiver waiting). */
function isLoopbackReceiver(url: URL): boolean {
  const loopback = url.hostname === 'localhost' || url.hostname === '127.0.0.1';
  const devReturnPage = url.port === '1420';
  const signInAnswer = url.searchParams.has('code') || url.searchParams.has('error');
  return url.protocol === 'http:' && loopback && !devReturnPage && signInAnswer;
}

/** The form on a page: its action and its fields (hidden inputs and named buttons). */
function readForm(
  html: string,
  pageUrl: URL,
): { action: URL; fields: URLSearchParams; id: string } {
  const form = /<form\b([^>]*)>([\s\S]*?)<\/form>/i.exec(html);
  if (!form) throw new Error(`No form on the page at ${pageUrl.pathname}: ${html.slice(0, 200)}`);
  const attribute = (source: string, name: string) =>
    new RegExp(`${name}="([^"]*)"`, 'i').exec(source)?.[1]?.replaceAll('&amp;', '&');
  const action = new URL(attribute(form[1]!, 'action') ?? pageUrl.href, pageUrl);
  const fields = new URLSearchParams();
  for (const input of form[2]!.matchAll(/<input\b([^>]*)>/gi)) {
    const name = attribute(input[1]!, 'name');
    if (name && /type="hidden"/i.test(input[1]!))
      fields.set(name, attribute(input[1]!, 'value') ?? '');
  }
  return { action, fields, id: attribute(form[1]!, 'id') ?? '' };
}

export async function headlessSignIn(
  startUrl: string,
  options: HeadlessSignInOptions = {},
): Promise<HeadlessSignInResult> {
  const fetchImpl = options.fetchImpl ?? fetch;
  const jar = options.jar ?? new CookieJar();
  const providerOrigin = new URL(startUrl).origin;
  let url = new URL(startUrl);
  let method = 'GET';
  let body: URLSearchParams | undefined;

  for (let step = 0; step < (options.maxSteps ?? 20); step++) {
    if (isReturnToApp(url, providerOrigin)) {
      const result: HeadlessSignInResult = { finalUrl: url.href };
      if ((options.deliverToLoopback ?? true) && isLoopbackReceiver(url)) {
        // The receiver listens on 127.0.0.1; "localhost" could resolve to ::1 first.
        const target = new URL(url);
        if (target.hostname === 'localhost') target.hostname = '127.0.0.1';
        const delivered = await fetchImpl(target, {
          redirect: 'manual',
          signal: AbortSignal.timeout(10_000),
        });
        result.deliveredStatus = delivered.status;
        await delivered.arrayBuffer();
      }
      return result;
    }
    const response = await fetchImpl(url, {
      method,
      redirect: 'manual',
      headers: {
        cookie: jar.header(),
        ...(body ? { 'content-type': 'application/x-www-form-urlencoded' } : {}),
      },
      ...(body ? { body } : {}),
      signal: AbortSignal.timeout(10_000),
    });
    jar.store(response);
    const location = response.headers.get('location');
    if (response.status >= 300 && response.status < 400 && location) {
      await response.arrayBuffer();
      url = new URL(location, url);
      method = 'GET';
      body = undefined;
      continue;
    }
    const html = await response.text();
    if (response.status === 200 && /name="password"/.test(html)) {
      const form = readForm(html, url);
      form.fields.set('login', options.login ?? DEMO_LOGIN);
      form.fields.set('password', options.password ?? DEMO_PASSWORD);
      [url, method, body] = [form.action, 'POST', form.fields];
      continue;
    }
    if (response.status === 200 && /op\.logoutForm/.test(html)) {
      const form = readForm(html, url);
      form.fields.set('logout', 'yes');
      [url, method, body] = [form.action, 'POST', form.fields];
      continue;
    }
    if (response.status === 200 && !/<form\b/i.test(html)) {
      // A page with nothing to submit ends the road (for example "you are signed out").
      return { finalUrl: url.href };
    }
    const text = html
      .replace(/<(style|script|head)\b[\s\S]*?<\/\1>/gi, ' ')
      .replace(/<[^>]+>/g, ' ')
      .replace(/\s+/g, ' ')
      .trim();
    throw new Error(
      `Sign-in stopped at ${url.origin}${url.pathname} with status ${response.status}: ${text.slice(0, 300)}`,
    );
  }
  throw new Error(
    `Sign-in did not reach the app within ${options.maxSteps ?? 20} steps (last ${url.href})`,
  );
}

/** A demo agent's consent page of the local platform ("/consent/<token>"). */
function isConsentPage(target: string): boolean {
  try {
    return new URL(target).pathname.startsWith('/consent/');
  } catch {
    return false;
  }
}

/**
 * Does what a user does on a demo agent's consent page: reads it and presses its one button
 * ("Разрешить"), which posts the page's form back to the same address.
 */
async function acceptConsent(target: string): Promise<void> {
  const page = await fetch(target, { signal: AbortSignal.timeout(10_000) });
  const html = await page.text();
  if (!page.ok || !html.includes('<form method="post">')) {
    console.error(`headless browser: no consent form at ${target} (HTTP ${page.status})`);
    process.exit(1);
  }
  const answer = await fetch(target, { method: 'POST', signal: AbortSignal.timeout(10_000) });
  console.log(`headless browser: consent at ${target} answered HTTP ${answer.status}`);
  if (!answer.ok) process.exit(1);
}

async function commandLine(argv: string[]): Promise<void> {
  const { values, positionals } = parseArgs({
    args: argv,
    options: { 'cookie-jar': { type: 'string' } },
    allowPositionals: true,
  });
  const target = positionals.find((arg) => /^[a-z][a-z0-9+.-]*:/i.test(arg));
  if (!target) {
    console.error(
      'usage: headless-signin.ts [--cookie-jar file] <authorization or end-session URL>',
    );
    process.exit(2);
  }
  if (isConsentPage(target)) {
    await acceptConsent(target);
    return;
  }
  const jarFile = values['cookie-jar'];
  const jar =
    jarFile && existsSync(jarFile)
      ? CookieJar.fromJSON(JSON.parse(readFileSync(jarFile, 'utf8')))
      : new CookieJar();
  try {
    const result = await headlessSignIn(target, { jar });
    if (jarFile) writeFileSync(jarFile, JSON.stringify(jar), { mode: 0o600 });
    console.log(`headless sign-in: landed at ${result.finalUrl}`);
    if (!/^https?:/i.test(result.finalUrl)) {
      // As a browser does with a URL of another scheme: hand it to the desktop's handler.
      spawn('xdg-open', [result.finalUrl], { stdio: 'ignore', detached: true }).unref();
    }
  } catch (error) {
    console.error(`headless sign-in failed: ${(error as Error).message}`);
    process.exit(1);
  }
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  await commandLine(process.argv.slice(2));
}
