/**
 * The local platform as the app meets it: a separate process, signed into by the command-line
 * "system browser" that delivers the code to a loopback receiver, then refresh with rotation, reuse
 * of an old refresh token, sign-out through the browser, and a clean stop.
 */
import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { startPlatform, type PlatformProcess } from './lib/platform';

const BROWSER = fileURLToPath(new URL('./lib/headless-browser.sh', import.meta.url));
let platform: PlatformProcess;
let workDir: string;

before(async () => {
  platform = await startPlatform({ port: 0, settings: { accessTokenTtl: 120 } });
  workDir = mkdtempSync(join(tmpdir(), 'zentrova-platform-e2e-'));
});
after(async () => {
  await platform?.stop();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

/** Runs the command-line browser on a URL, with a cookie file kept between runs. */
function browse(url: string): Promise<string> {
  return new Promise((resolve, reject) => {
    execFile(
      BROWSER,
      [url],
      {
        env: { ...process.env, ZENTROVA_BROWSER_COOKIES: join(workDir, 'cookies.json') },
        timeout: 60_000,
      },
      (error, stdout, stderr) =>
        error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout),
    );
  });
}

/** A one-shot loopback receiver like the host's: resolves with the callback URL it was sent. */
async function loopbackReceiver(): Promise<{ redirectUri: string; callback: Promise<URL> }> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  const callback = new Promise<URL>((resolve) => {
    server.on('request', (req, res) => {
      res.end('Вход выполнен');
      server.close();
      resolve(new URL(req.url!, `http://localhost:${port}`));
    });
  });
  return { redirectUri: `http://localhost:${port}/callback`, callback };
}

async function token(
  form: Record<string, string>,
): Promise<{ status: number; body: Record<string, string> }> {
  const response = await fetch(`${platform.issuer}/token`, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ client_id: 'zentrova', ...form }),
  });
  return { status: response.status, body: (await response.json()) as Record<string, string> };
}

test('sign-in through the system browser, refresh with rotation, sign-out', async () => {
  const verifier = randomBytes(32).toString('base64url');
  const receiver = await loopbackReceiver();
  const authorize = new URL(`${platform.issuer}/auth`);
  for (const [key, value] of Object.entries({
    client_id: 'zentrova',
    redirect_uri: receiver.redirectUri,
    response_type: 'code',
    scope: 'openid profile',
    state: 'e2e-state',
    code_challenge: createHash('sha256').update(verifier).digest('base64url'),
    code_challenge_method: 'S256',
  })) {
    authorize.searchParams.set(key, value);
  }
  await browse(authorize.href);
  const callback = await receiver.callback;
  assert.equal(callback.searchParams.get('state'), 'e2e-state');
  assert.equal(callback.searchParams.get('iss'), platform.issuer);

  const signedIn = await token({
    grant_type: 'authorization_code',
    code: callback.searchParams.get('code')!,
    redirect_uri: receiver.redirectUri,
    code_verifier: verifier,
  });
  assert.equal(signedIn.status, 200);
  assert.equal(Number(signedIn.body.expires_in), 120);
  const home = await fetch(`${platform.baseUrl}/u-api/bff-console/v1/me/home-page`, {
    headers: { authorization: `Bearer ${signedIn.body.access_token}` },
  });
  assert.equal(home.status, 200);

  const rotated = await token({
    grant_type: 'refresh_token',
    refresh_token: signedIn.body.refresh_token!,
  });
  assert.equal(rotated.status, 200);
  assert.notEqual(rotated.body.refresh_token, signedIn.body.refresh_token);
  const reused = await token({
    grant_type: 'refresh_token',
    refresh_token: signedIn.body.refresh_token!,
  });
  assert.equal(reused.body.error, 'invalid_grant');

  // A new sign-in in the same browser, then its sign-out ends the session and its refresh token.
  const second = await loopbackReceiver();
  authorize.searchParams.set('redirect_uri', second.redirectUri);
  authorize.searchParams.set('state', 'second');
  await browse(authorize.href);
  const code = (await second.callback).searchParams.get('code')!;
  const tokens = await token({
    grant_type: 'authorization_code',
    code,
    redirect_uri: second.redirectUri,
    code_verifier: verifier,
  });
  const endSession = new URL(`${platform.issuer}/session/end`);
  endSession.searchParams.set('id_token_hint', tokens.body.id_token!);
  endSession.searchParams.set('post_logout_redirect_uri', 'http://localhost:8877/callback');
  const output = await browse(endSession.href);
  assert.match(output, /landed at http:\/\/localhost:8877\/callback/);
  const afterLogout = await token({
    grant_type: 'refresh_token',
    refresh_token: tokens.body.refresh_token!,
  });
  assert.equal(afterLogout.body.error, 'invalid_grant');

  assert.match(platform.output(), /POST \/oidc\/token 200/);
});

test('reset restores the seed data over HTTP', async () => {
  await platform.reset({ speed: 50 });
  const health = await fetch(`${platform.baseUrl}/health`);
  assert.equal(health.status, 200);
});

test('stops cleanly on SIGTERM', async () => {
  assert.equal(await platform.stop(), 0);
  assert.match(platform.output(), /SIGTERM received, stopping/);
});
