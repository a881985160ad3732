/**
 * Where the memory of the long-chat benchmark goes: PSS per process (the program, each web process,
 * the network process) and the web processes' PSS by kind of mapping, at each step of the chat's
 * road: the login screen without and with the web driver, the signed-in frame with the catalog
 * (without and with the driver), the chat screen with no messages, the 50,000-character reply
 * streamed, and the same reply opened from history after a restart. Run on demand (not by
 * `make bench`); prints figures, asserts nothing. Needs a display and port 8800 free:
 *
 *   flock /tmp/zentrova-e2e.lock scripts/test-session node --import tsx bench/long-chat/split.ts
 */
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { DesktopUser } from '../../tests/e2e/lib/desktop-user';
import { askForLongReply, paintingAsUsersHost, startSignedIn } from './long-reply';
import { HOST_BINARY, type HostSession } from '../../tests/e2e/lib/host';
import { startPlatform } from '../../tests/e2e/lib/platform';
import { addMappings, mappingsMb } from '../lib/mappings';
import { descendants, hostPidOf, processName, processPssKb } from '../lib/processes';
import { HOST_READY } from '../startup/launch';

const REPLY_LENGTH = 50_000;
const DRAWN_LENGTH = REPLY_LENGTH * 0.8;
const WAIT_MS = 90_000;
const SETTLE_MS = 3_000;
const AGENT_ID = 'agent-markdown';

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

interface Snapshot {
  label: string;
  processes: { name: string; mb: number }[];
  web: Record<string, number>;
  page?: string;
}

function snapshot(label: string, pid: number, page?: string): Snapshot {
  const all = [pid, ...descendants(pid)];
  const processes = all.map((each) => ({
    name: each === pid ? 'program' : processName(each),
    mb: processPssKb(each) / 1024,
  }));
  const web = addMappings(
    all.filter((each) => processName(each).startsWith('WebKitWebProces')).map(mappingsMb),
  );
  return { label, processes, web, page };
}

/** What the page holds, in figures the page can give: elements, text, code boxes, spans. */
const PAGE_FIGURES = `
  const all = document.getElementsByTagName('*').length;
  const spans = document.getElementsByTagName('span').length;
  const boxes = document.querySelectorAll('pre.chat-code-box').length;
  const text = document.body.textContent.length;
  return 'elements ' + all + ', spans ' + spans + ', code boxes ' + boxes + ', text ' + text;`;

function print(shot: Snapshot): void {
  const total = shot.processes.reduce((sum, each) => sum + each.mb, 0);
  console.log(`\n== ${shot.label}: ${total.toFixed(1)} MB`);
  if (shot.page) console.log(`   page: ${shot.page}`);
  for (const each of shot.processes) console.log(`   ${each.name}: ${each.mb.toFixed(1)} MB`);
  const kinds = Object.entries(shot.web).sort(([, a], [, b]) => b - a);
  console.log(`   web processes by kind of mapping:`);
  for (const [kind, mb] of kinds) if (mb >= 0.05) console.log(`     ${kind}: ${mb.toFixed(1)} MB`);
}

/** Starts the host as a user does (no web driver) in `env`, waits for ready and `settleMs`. */
async function withoutDriver(
  label: string,
  env: Record<string, string>,
  settleMs: number,
): Promise<Snapshot> {
  const child = spawn(HOST_BINARY, [], {
    env: { ...(process.env as Record<string, string>), ...env, G_MESSAGES_DEBUG: 'zentrova' },
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  try {
    await new Promise<void>((done, fail) => {
      let buffered = '';
      const timer = setTimeout(() => fail(new Error(`${label}: no ready in 60 s`)), 60_000);
      const onData = (chunk: Buffer) => {
        buffered = (buffered + chunk.toString()).slice(-4096);
        if (buffered.includes(HOST_READY)) {
          clearTimeout(timer);
          done();
        }
      };
      child.stdout?.on('data', onData);
      child.stderr?.on('data', onData);
    });
    await sleep(settleMs);
    return snapshot(label, child.pid!);
  } finally {
    try {
      process.kill(-child.pid!, 'SIGKILL');
    } catch {
      // already gone
    }
    await sleep(500);
  }
}

async function settledSnapshot(label: string, user: DesktopUser, host: HostSession) {
  await sleep(SETTLE_MS);
  const page = await host.execute<string>(PAGE_FIGURES);
  return snapshot(label, hostPidOf(HOST_BINARY, user.env.XDG_RUNTIME_DIR!), page);
}

const visit = (host: HostSession, route: string) =>
  host.execute(
    `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
    route,
  );

const CATALOG_SHOWN = `return !!document.querySelector('[data-testid="main-layout"]') &&
  document.querySelectorAll('[data-testid^="agent-card"], article, [role="article"]').length > 0;`;

const replyDrawn = `
  if (document.querySelector('button[aria-label="Остановить ответ"]')) return 0;
  const reply = [...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1);
  const length = reply?.textContent?.length ?? 0;
  return length >= ${DRAWN_LENGTH} && !reply.querySelector('div[style*="pre-wrap"]') ? length : 0;`;

async function main(): Promise<void> {
  if (!existsSync(HOST_BINARY)) throw new Error(`No host executable at ${HOST_BINARY}`);
  if (!process.env.DISPLAY) throw new Error('No DISPLAY: run inside scripts/test-session');
  const platform = await startPlatform({ settings: { speed: 10 } });
  const user = new DesktopUser('bench-long-chat-split');
  // Under the web driver the host keeps compositing on (the driver's screenshots need it); a
  // user's host on a machine without a render node paints without it, so the driven host is told
  // to paint as that one does. The hosts started without the driver decide for themselves.
  const painting = paintingAsUsersHost();
  const shots: Snapshot[] = [];
  try {
    shots.push(await withoutDriver('login screen, no driver', user.env, SETTLE_MS));
    Object.assign(user.env, painting);
    let host = await user.start();
    await host.waitFor(`return !!document.querySelector('[data-testid="login-button"]');`, WAIT_MS);
    shots.push(await settledSnapshot('login screen, web driver', user, host));
    await user.signIn(host, WAIT_MS);
    await host.waitFor(CATALOG_SHOWN, WAIT_MS).catch(() => undefined);
    shots.push(await settledSnapshot('(b) signed in, catalog, web driver', user, host));
    await visit(host, `/chat?agentId=${AGENT_ID}&chatId=`);
    await host.waitFor(`return !!document.querySelector('textarea.chat-input-field');`, WAIT_MS);
    shots.push(await settledSnapshot('(c) chat screen, no messages, web driver', user, host));
    await askForLongReply(host, REPLY_LENGTH, WAIT_MS);
    await host.waitFor(replyDrawn, WAIT_MS);
    const chatId = await host.execute<string>(
      `return new URLSearchParams(location.search).get('chatId') || '';`,
    );
    shots.push(await settledSnapshot('(d) long reply streamed, web driver', user, host));
    await user.stop();
    const driven = { ...user.env };
    for (const name of Object.keys(painting)) delete user.env[name];
    shots.push(
      await withoutDriver('(b) signed in, catalog, no driver (10 s after ready)', user.env, 10_000),
    );
    Object.assign(user.env, driven);
    host = await startSignedIn(user, WAIT_MS);
    await host.waitFor(CATALOG_SHOWN, WAIT_MS).catch(() => undefined);
    await visit(host, `/chat?agentId=${AGENT_ID}&chatId=${chatId}`);
    await host.waitFor(replyDrawn, WAIT_MS);
    shots.push(await settledSnapshot('(e) long reply from history after a restart', user, host));
  } finally {
    await user.dispose();
    await platform.stop();
  }
  for (const shot of shots) print(shot);
}

await main();
