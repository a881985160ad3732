/**
 * Sign-in in the real desktop host against the local platform. The "system browser" is the
 * headless sign-in helper, registered as the default http(s) handler of a private XDG
 * configuration; it fills the identity provider's login form and delivers the answer to the
 * host's loopback receiver (or, for the deep-link road, returns the "zentrova://oauth" URL, which a
 * second start of the app hands to the running one).
 *
 * One data folder is kept across host starts, as a user's would be: the token record must survive
 * a restart, protected in the app store file.
 */
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { InMemoryWebStorage, OidcClient, WebStorageStateStore } from 'oidc-client-ts';
import { DesktopUser, ON_LOGIN_PAGE, ON_MAIN_ROUTE } from './lib/desktop-user';
import { runHostProcess } from './lib/host';
import { CookieJar, headlessSignIn } from './lib/headless-signin';
import { startPlatform, type PlatformProcess } from './lib/platform';

const TOKENS_KEY = 'zentrova.auth.tokens';
const SIGNIN_STATE_KEY = 'zentrova.oidc.signin-state';

let platform: PlatformProcess | undefined;
let user: DesktopUser | undefined;

const readStore = () => user!.readStore();
const writeStore = (content: Record<string, unknown>) => user!.writeStore(content);
/** The stored value of `key` once `accepts` holds for it (the host saves shortly after a change). */
const storedValueWhen = async (key: string, accepts: (value: unknown) => boolean) =>
  (await user!.storeWhen((store) => accepts(store[key]), 50))[key];
const browserLog = () => user!.browserLog();
const start = (args: string[] = []) => user!.start(args);
const stop = async () => user?.stop();

const onMainRoute = ON_MAIN_ROUTE;
const onLoginPage = ON_LOGIN_PAGE;

/** The number of token requests the platform has answered so far. */
const tokenRequests = () => (platform!.output().match(/ POST \/oidc\/token 200 /g) ?? []).length;

before(async () => {
  user = new DesktopUser('signin');
  platform = await startPlatform();
});

after(async () => {
  await user?.dispose();
  await platform?.stop();
});

describe('sign-in in the desktop host', () => {
  it('signs in through the system browser and keeps the token record protected', async () => {
    const session = await start();
    await session.waitFor(onLoginPage, 60_000);
    await session.screenshot('signin-host-login');

    const pressed = Date.now();
    await session.execute(`document.querySelector('[data-testid="login-button"]').click();`);
    try {
      await session.waitFor(onMainRoute, 60_000);
    } catch (error) {
      throw new Error(
        `${String(error)}\nbrowser: ${browserLog()}\nplatform: ${platform!.output().slice(-3000)}`,
      );
    }
    const elapsed = Date.now() - pressed;
    console.log(`sign-in: ${elapsed} ms from the button press to the main route`);
    await session.screenshot('signin-host-main');

    const stored = await storedValueWhen(TOKENS_KEY, (value) => typeof value === 'string');
    assert.equal(typeof stored, 'string', 'the token record is in the app store file');
    const text = stored as string;
    assert.throws(() => JSON.parse(text), 'the record is not plain JSON');
    for (const secret of ['accessToken', 'refreshToken', 'eyJ', 'Bearer']) {
      assert.ok(!text.includes(secret), `the stored record shows no "${secret}"`);
    }
    assert.match(browserLog(), /landed at http:\/\/(localhost|127\.0\.0\.1):8877\/callback\?/);
  });

  it('stays signed in after a restart and renews an expiring access token unnoticed', async () => {
    await stop();
    // Tokens issued from now on live 70 s, so the next renewal is due 10 s after it is issued.
    await platform!.reset({ accessTokenTtl: 70 });
    const before = tokenRequests();
    const session = await start();
    await session.waitFor(onMainRoute, 60_000);
    // The first page of an application start renews once.
    assert.ok(tokenRequests() > before, 'the start renewed the tokens');
    await session.execute(`window.__signinE2eMarker = 'same page';`);
    // Let the start's own checks settle; what follows is the scheduled renewal.
    await new Promise((done) => setTimeout(done, 3000));
    const afterStart = tokenRequests();

    const deadline = Date.now() + 45_000;
    while (tokenRequests() === afterStart && Date.now() < deadline) {
      await new Promise((done) => setTimeout(done, 500));
    }
    assert.ok(tokenRequests() > afterStart, 'the access token was renewed before it expired');
    // No reload, no trip to the login page.
    assert.equal(await session.execute(`return window.__signinE2eMarker ?? null;`), 'same page');
    assert.ok(await session.execute(onMainRoute));
    await platform!.reset({ accessTokenTtl: 600 });
  });

  it('sends the user to the login page once the refresh token is revoked', async () => {
    await stop();
    // Signing out at the identity provider in the same browser ends the session that the
    // refresh token belongs to.
    const jar = CookieJar.fromJSON(
      JSON.parse(readFileSync(user!.env.ZENTROVA_BROWSER_COOKIES!, 'utf8')),
    );
    const ended = await headlessSignIn(`${platform!.issuer}/session/end`, {
      jar,
      deliverToLoopback: false,
    });
    assert.ok(ended.finalUrl, 'the identity provider session was ended');

    const session = await start();
    await session.waitFor(onLoginPage, 60_000);
    await session.screenshot('signin-host-revoked');
    assert.equal(
      await storedValueWhen(TOKENS_KEY, (value) => value === undefined),
      undefined,
      'the dead record was removed',
    );
  });

  it('completes a sign-in that comes back as a deep link to the running app', async () => {
    await stop();
    // A sign-in prepared with the app's own scheme as redirect URI, its pending record stored as
    // the app stores it.
    const pending = new InMemoryWebStorage();
    const client = new OidcClient({
      authority: platform!.issuer,
      client_id: 'zentrova',
      redirect_uri: 'zentrova://oauth',
      response_type: 'code',
      scope: 'openid profile',
      stateStore: new WebStorageStateStore({ prefix: 'oidc.', store: pending }),
    });
    const request = await client.createSigninRequest({});
    const records: Record<string, string> = {};
    for (let i = 0; i < pending.length; i++) {
      const key = pending.key(i)!;
      records[key] = pending.getItem(key)!;
    }
    const store = readStore();
    delete store[TOKENS_KEY];
    writeStore({ ...store, [SIGNIN_STATE_KEY]: JSON.stringify(records) });

    const session = await start(['--single-instance']);
    await session.waitFor(onLoginPage, 60_000);
    const answer = await headlessSignIn(request.url, { deliverToLoopback: false });
    assert.match(answer.finalUrl, /^zentrova:\/\/oauth\?code=/);

    const exitCode = await runHostProcess([answer.finalUrl], user!.env);
    assert.equal(exitCode, 0, 'the second start hands its URL over and ends');
    await session.waitFor(onMainRoute, 60_000);
    assert.equal(
      typeof (await storedValueWhen(TOKENS_KEY, (value) => typeof value === 'string')),
      'string',
    );
  });
});
