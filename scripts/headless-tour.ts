/**
 * A walk through the app for a machine without a display (run by `scripts/run` inside
 * `scripts/test-session`): starts the real host under WebKitWebDriver, signs the demo user in
 * through the headless "system browser" (registered as the default http(s) handler of a private XDG
 * configuration), visits the main screens and saves a screenshot of each under build/screenshots/.
 * Prints the path of every saved file. Stops everything it started.
 *
 * Uses the local platform already answering on 127.0.0.1:8800, or starts one and stops it after.
 *
 *   node --import tsx scripts/headless-tour.ts
 */
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, type HostSession } from '../tests/e2e/lib/host';
import { headlessBrowserUser } from '../tests/e2e/lib/browser-user';
import { PLATFORM_PORT, startPlatform, type PlatformProcess } from '../tests/e2e/lib/platform';

const PLATFORM_URL = `http://127.0.0.1:${PLATFORM_PORT}`;
const WAIT_MS = 60_000;

/** The screens visited after the sign-in, in order: screenshot name and route. */
const SCREENS: Array<[name: string, route: string]> = [
  ['run-tour-3-settings', '/settings'],
  ['run-tour-4-decoration', '/settings/decoration'],
  ['run-tour-5-catalog', '/'],
  ['run-tour-6-chat', '/chat?agentId=agent-assistant'],
];

/** The demo agent that reasons, calls tools and grows its answer. */
const CHAT_AGENT = 'agent-assistant';
const CHAT_QUESTION = 'Как вернуть заказ?';

/** Puts the question into the chat input as a user does (React sees the input event) and presses send. */
const typeQuestion = `
  const field = document.querySelector('textarea.chat-input-field');
  if (!field) return false;
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
  setter.call(field, ${JSON.stringify(CHAT_QUESTION)});
  field.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`;
const pressSend = `
  const send = document.querySelector('button[aria-label="Отправить"]');
  if (!send || send.disabled) return false;
  send.click();
  return true;`;
const streaming = `return !!document.querySelector('button[aria-label="Остановить ответ"]');`;
const answered = `return !document.querySelector('button[aria-label="Остановить ответ"]') && /chatId=[^&]+/.test(location.search);`;

const onLoginPage = `return !!document.querySelector('[data-testid="login-button"]') && location.pathname.startsWith('/login');`;
const onMainRoute = `return !!document.querySelector('[data-testid="main-layout"]') && !location.pathname.startsWith('/login');`;

async function platformAnswers(): Promise<boolean> {
  try {
    return (await fetch(`${PLATFORM_URL}/health`, { signal: AbortSignal.timeout(2000) })).ok;
  } catch {
    return false;
  }
}

/** Moves the page to `route` without reloading it, as the router's own history moves do. */
async function visit(host: HostSession, route: string): Promise<void> {
  await host.execute(
    `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
    route,
  );
  const path = route.split('?')[0]!;
  await host.waitFor(
    `return location.pathname === ${JSON.stringify(path)} && !!document.querySelector('[data-testid="main-layout"]');`,
    WAIT_MS,
  );
}

async function tour(host: HostSession, browserLog: () => string): Promise<void> {
  const saved = async (name: string) => console.log(`tour: saved ${await host.screenshot(name)}`);
  await host.waitFor(onLoginPage, WAIT_MS);
  await saved('run-tour-1-login');
  await host.execute(`document.querySelector('[data-testid="login-button"]').click();`);
  try {
    await host.waitFor(onMainRoute, WAIT_MS);
  } catch (error) {
    throw new Error(`the demo user was not signed in: ${String(error)}\n${browserLog()}`);
  }
  await saved('run-tour-2-main');
  for (const [name, route] of SCREENS) {
    await visit(host, route);
    await saved(name);
  }
  await chat(host, saved);
}

/** Opens a new chat with the demo assistant, asks a question and shows the reply as it streams. */
async function chat(host: HostSession, saved: (name: string) => Promise<void>): Promise<void> {
  await visit(host, `/chat?agentId=${CHAT_AGENT}&chatId=`);
  await host.waitFor(`return !!document.querySelector('textarea.chat-input-field');`, WAIT_MS);
  await host.waitFor(typeQuestion, WAIT_MS);
  await host.waitFor(pressSend, WAIT_MS);
  try {
    await host.waitFor(streaming, WAIT_MS);
    await saved('run-tour-7-chat-streaming');
  } catch {
    // A fast reply may end before the first look; the finished one is shown below.
  }
  await host.waitFor(answered, 3 * WAIT_MS);
  await saved('run-tour-8-chat-answered');
}

async function main(): Promise<void> {
  const root = mkdtempSync(join(tmpdir(), 'zentrova-tour-'));
  const env = headlessBrowserUser(root);
  const browserLog = () => {
    try {
      return readFileSync(env.ZENTROVA_BROWSER_LOG!, 'utf8');
    } catch {
      return '';
    }
  };
  let platform: PlatformProcess | undefined;
  let host: HostSession | undefined;
  try {
    if (!(await platformAnswers())) platform = await startPlatform();
    host = await startHost({ env });
    await tour(host, browserLog);
  } finally {
    await host?.stop();
    await platform?.stop();
    rmSync(root, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(0),
  (error: unknown) => {
    console.error(`tour: ${error instanceof Error ? error.message : String(error)}`);
    process.exit(1);
  },
);
