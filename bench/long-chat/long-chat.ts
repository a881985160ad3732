/**
 * Memory with a long chat open: PSS of the host (the program and its web engine processes) signed
 * in to the local platform with a chat whose reply is 50,000 characters of markdown, against the
 * bare WebKitGTK window (bench/startup/floor.c) measured in the same run. The markdown demo agent
 * gives the long reply when asked for it in so many words. The host runs under the web driver,
 * which drives the sign-in and the chat. Prints figures and a table row; asserts nothing. Needs a
 * display and port 8800 free: `make bench` runs it inside scripts/test-session.
 *
 *   node --import tsx bench/long-chat/long-chat.ts [floor runs]
 */
import { existsSync } from 'node:fs';
import { DesktopUser } from '../../tests/e2e/lib/desktop-user';
import { askForLongReply, paintingAsUsersHost, startSignedIn } from './long-reply';
import { HOST_BINARY } from '../../tests/e2e/lib/host';
import { startPlatform } from '../../tests/e2e/lib/platform';
import { hostPidOf, pssKb } from '../lib/processes';
import { printRow } from '../lib/rows';
import { FLOOR, FLOOR_READY, buildFloor, measure } from '../startup/launch';
import { median } from '../lib/median';

const FLOOR_RUNS = Math.max(1, Number(process.argv[2] ?? 3));
const REPLY_LENGTH = 50_000;
/** The reply as drawn loses its markup (headings' #, fences, list marks): wait for 80 % of it. */
const DRAWN_LENGTH = REPLY_LENGTH * 0.8;
const TARGET_MB = 120;
const WAIT_MS = 60_000;
const SETTLE_MS = 3_000;
const AGENT_ID = 'agent-markdown';

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
/** Signs in, asks the markdown agent for the long reply and waits until it is drawn in full. */
async function hostWithLongChat(): Promise<number> {
  const platform = await startPlatform({ settings: { speed: 10 } });
  const user = new DesktopUser('bench-long-chat');
  // A user's host paints without compositing where the machine has no GPU render node; under the
  // web driver the host keeps the engine's default (the driver's screenshots need it), so the
  // engine is told here to paint as the user's host does.
  Object.assign(user.env, paintingAsUsersHost());
  try {
    const host = await startSignedIn(user, WAIT_MS);
    await host.execute(
      `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
      `/chat?agentId=${AGENT_ID}&chatId=`,
    );
    await askForLongReply(host, REPLY_LENGTH, WAIT_MS);
    const drawn = await host.waitFor<number>(
      `if (document.querySelector('button[aria-label="Остановить ответ"]')) return 0;
       const reply = [...document.querySelectorAll('[data-chat-message-root][data-role="assistant"]')].at(-1);
       const length = reply?.textContent?.length ?? 0;
       return length >= ${DRAWN_LENGTH} ? length : 0;`,
      WAIT_MS,
    );
    await sleep(SETTLE_MS);
    const pid = hostPidOf(HOST_BINARY, user.env.XDG_RUNTIME_DIR ?? host.env.XDG_RUNTIME_DIR!);
    const kb = pssKb(pid);
    console.log(`long reply drawn: ${drawn} characters of text in the page`);
    return kb;
  } finally {
    await user.dispose();
    await platform.stop();
  }
}

async function main(): Promise<void> {
  if (!existsSync(HOST_BINARY))
    throw new Error(`No host executable at ${HOST_BINARY}: run make host first`);
  if (!process.env.DISPLAY)
    throw new Error('No DISPLAY: run through make bench (scripts/test-session)');
  buildFloor();
  const floor: number[] = [];
  for (let run = 0; run < FLOOR_RUNS; run++)
    floor.push((await measure(FLOOR, FLOOR_READY)).pssKb / 1024);
  const hostMb = (await hostWithLongChat()) / 1024;
  const floorMb = median(floor);
  console.log(
    `PSS with a ${REPLY_LENGTH}-character chat open: host ${hostMb.toFixed(1)} MB, floor ${floorMb.toFixed(1)} MB (median of ${FLOOR_RUNS}), difference ${(hostMb - floorMb).toFixed(1)} MB (target <= ${TARGET_MB} MB)`,
  );
  printRow({
    figure: 'PSS with a 50,000-character chat open (host / bare web view)',
    ours: hostMb,
    baseline: floorMb,
    unit: 'MB',
    compare: 'difference',
    target: `<= floor + ${TARGET_MB} MB`,
    met: hostMb - floorMb <= TARGET_MB,
  });
}

await main();
