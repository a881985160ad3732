/**
 * The host ended by the system (SIGTERM, as the end of a session or `kill` sends it) right after a
 * change keeps that change: the tokens renewed as the app started, and the unsent text of a chat
 * typed a moment before, are both there after a restart, without a new sign-in. Renewed tokens
 * are on disk before the page uses them, so even a kill that leaves no time to save keeps them.
 */
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { DesktopUser } from './lib/desktop-user';
import { typeIntoChatInput } from './lib/chat-input';
import type { HostSession } from './lib/host';
import { startPlatform, type PlatformProcess } from './lib/platform';

const WAIT_MS = 90_000;
const STORE = { path: 'zentrova.app.json' };
const TOKENS_KEY = 'zentrova.auth.tokens';
const DRAFTS_KEY = 'zentrova.chatDrafts';
/** A new chat of each, one per attempt: none has a stored draft that could come back over the typing. */
const AGENTS = [
  'agent-assistant',
  'agent-reasoner',
  'agent-toolsmith',
  'agent-markdown',
  'agent-blocking',
];

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** The value of `key` as the host holds it now: what its next save of the file will write. */
async function held(host: HostSession, key: string): Promise<unknown> {
  const answer = await host.invoke('store.get', { ...STORE, key });
  if (!answer.ok) return undefined;
  const found = answer.value as { found: boolean; value?: unknown };
  return found.found ? found.value : undefined;
}

/** Whether process `pid` has ended (gone, or a zombie waiting for its parent). */
function ended(pid: number): boolean {
  if (!existsSync(`/proc/${pid}`)) return true;
  try {
    return /^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return true;
  }
}

describe('the host ended by a signal', () => {
  let platform: PlatformProcess;
  let user: DesktopUser;

  /** Starts the host and waits for the main layout; signs in when the login page shows. */
  async function startSignedIn(signInAllowed = false): Promise<HostSession> {
    const host = await user.start();
    const where = await host.waitFor<string>(
      `return document.querySelector('[data-testid="main-layout"]') ? 'main'
         : document.querySelector('[data-testid="login-button"]') ? 'login' : '';`,
      WAIT_MS,
    );
    if (where === 'login') {
      assert.ok(signInAllowed, `signed out after a restart:\n${platform.output().slice(-2000)}`);
      await user.signIn(host, WAIT_MS);
    }
    return host;
  }

  /** Sends SIGTERM to the host, as the system does, and waits (bounded) until it has ended. */
  async function terminate(host: HostSession): Promise<void> {
    const pid = host.hostPid();
    process.kill(pid, 'SIGTERM');
    for (let i = 0; i < 200 && !ended(pid); i++) await sleep(50);
    assert.ok(ended(pid), 'the host ended within 10 s of SIGTERM');
    await user.stop();
  }

  before(async () => {
    platform = await startPlatform();
    user = new DesktopUser('signals');
  });

  after(async () => {
    await user?.stop();
    await platform?.stop();
    await user?.dispose();
  });

  it('keeps the tokens renewed right before it', async () => {
    await startSignedIn(true);
    const signedIn = await user.storeWhen((store) => typeof store[TOKENS_KEY] === 'string');
    await user.stop();

    // Every start renews the tokens once; the provider then holds only the new refresh token.
    const onDisk = signedIn[TOKENS_KEY];
    const host = await startSignedIn();
    for (let i = 0; i < 600 && (await held(host, TOKENS_KEY)) === onDisk; i++) await sleep(20);
    assert.notEqual(await held(host, TOKENS_KEY), onDisk, 'the start renewed the tokens');
    await terminate(host);

    // The renewed refresh token was kept: the next start renews with it, no sign-in.
    await startSignedIn();
    assert.doesNotMatch(platform.output(), / POST \/oidc\/token 4\d\d /);
    await user.stop();
  });

  // Killed outright (no chance to save anything on the way out) the moment the page uses the
  // renewed tokens: they are on disk already, since the provider has spent the old refresh token.
  it('keeps the renewed tokens when killed outright the moment they are used', async () => {
    const from = platform.output().length;
    const host = await user.start();
    const renewedThenUsed = () => {
      const log = platform.output().slice(from);
      const renewal = log.search(/ POST \/oidc\/token 200 /);
      return renewal >= 0 && / (GET|POST|PUT|PATCH|DELETE) \/u-api\//.test(log.slice(renewal));
    };
    for (let i = 0; i < 12_000 && !renewedThenUsed(); i++) await sleep(5);
    assert.ok(renewedThenUsed(), 'the start renewed the tokens and called the platform with them');
    process.kill(host.hostPid(), 'SIGKILL');
    await user.stop();

    await startSignedIn();
    assert.doesNotMatch(platform.output(), / POST \/oidc\/token 4\d\d /);
    await user.stop();
  });

  it('keeps the unsent text typed right before it', async () => {
    let host = await startSignedIn();
    // The page hands the draft to the host shortly after the last keystroke; the host is ended the
    // moment it holds the draft, before its own save would write it. Should that save win the
    // race anyway, the attempt shows nothing and the next one tries again.
    for (const [attempt, agent] of AGENTS.entries()) {
      const text = `Черновик ${attempt + 1}: не потерять`;
      await host.execute(
        `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
        `/chat?agentId=${agent}`,
      );
      await typeIntoChatInput(host, text, WAIT_MS);
      const holds = async () => String((await held(host, DRAFTS_KEY)) ?? '').includes(text);
      for (let i = 0; i < 500 && !(await holds()); i++) await sleep(10);
      assert.ok(await holds(), 'the page handed the draft to the host');
      const alreadySaved = String(user.readStore()[DRAFTS_KEY] ?? '').includes(text);
      await terminate(host);

      host = await startSignedIn();
      if (alreadySaved) continue;
      await host.execute(
        `history.pushState(null, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));`,
        `/chat?agentId=${agent}`,
      );
      const shown = await host
        .waitFor<string | null>(
          `const field = document.querySelector('textarea.chat-input-field');
         return field && field.value !== '' ? field.value : null;`,
          WAIT_MS,
        )
        .catch(() => null);
      assert.equal(shown, text, 'the draft typed before SIGTERM is in the chat input');
      return;
    }
    assert.fail('the host saved every draft before the test could end it; nothing was shown');
  });
});
