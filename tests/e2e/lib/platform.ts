/**
 * The local platform as a separate process for end-to-end tests: started on 127.0.0.1:8800 (the
 * address the app is built against), waited for through its health endpoint, reset between tests,
 * and stopped by its pid. A platform still running when the test process exits is killed then.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const PLATFORM_PORT = 8800;
const REPO_ROOT = fileURLToPath(new URL('../../../', import.meta.url));
const MAX_LOG = 200_000;

export interface PlatformSettingsPatch {
  accessTokenTtl?: number;
  refreshTokenTtl?: number;
  idTokenTtl?: number;
  clockTolerance?: number;
  speed?: number;
}

export interface StartPlatformOptions {
  /** 8800 by default; 0 lets the platform pick a free port (tests that do not involve the app). */
  port?: number;
  /** Settings given on the command line (they stay in force across resets). */
  settings?: PlatformSettingsPatch;
  /** How long to wait for the health endpoint; start-up is slow on a busy machine. */
  startTimeoutMs?: number;
  /** Agents running outside the platform, listed as the user's own (`--external-agent`). */
  externalAgents?: readonly { name: string; url: string }[];
}

export interface PlatformProcess {
  readonly baseUrl: string;
  readonly issuer: string;
  readonly pid: number;
  /** Seed data back, settings from the start plus `patch`; sign-ins stay valid. */
  reset(patch?: PlatformSettingsPatch): Promise<void>;
  /** Everything the platform printed so far (one line per request). */
  output(): string;
  /** Stops it by pid (SIGTERM, SIGKILL after five seconds); resolves with its exit code. */
  stop(): Promise<number | null>;
}

const FLAGS: Record<keyof PlatformSettingsPatch, string> = {
  accessTokenTtl: '--access-token-ttl',
  refreshTokenTtl: '--refresh-token-ttl',
  idTokenTtl: '--id-token-ttl',
  clockTolerance: '--clock-tolerance',
  speed: '--speed',
};

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function health(baseUrl: string): Promise<{ issuer: string } | null> {
  try {
    const response = await fetch(`${baseUrl}/health`, { signal: AbortSignal.timeout(2000) });
    return response.ok ? ((await response.json()) as { issuer: string }) : null;
  } catch {
    return null;
  }
}

function stopChild(child: ChildProcess, timeoutMs = 5000): Promise<number | null> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => {
    const kill = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.once('exit', (code) => {
      clearTimeout(kill);
      resolve(code);
    });
    child.kill('SIGTERM');
  });
}

export async function startPlatform(options: StartPlatformOptions = {}): Promise<PlatformProcess> {
  const port = options.port ?? PLATFORM_PORT;
  let baseUrl = `http://127.0.0.1:${port}`;
  if (port !== 0 && (await health(baseUrl))) {
    throw new Error(
      `Something already answers at ${baseUrl}/health: stop the platform that is running there first.`,
    );
  }
  const args = ['--import', 'tsx', 'localplatform/src/main.ts', '--port', String(port)];
  for (const [key, value] of Object.entries(options.settings ?? {})) {
    args.push(FLAGS[key as keyof PlatformSettingsPatch], String(value));
  }
  for (const agent of options.externalAgents ?? []) {
    args.push('--external-agent', `${agent.name}=${agent.url}`);
  }
  const child = spawn(process.execPath, args, {
    cwd: REPO_ROOT,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  const collect = (chunk: Buffer) => {
    log = (log + chunk.toString('utf8')).slice(-MAX_LOG);
  };
  child.stdout!.on('data', collect);
  child.stderr!.on('data', collect);
  const killOnExit = () => child.kill('SIGKILL');
  process.once('exit', killOnExit);

  const deadline = Date.now() + (options.startTimeoutMs ?? 90_000);
  let answer: { issuer: string } | null = null;
  while (!answer) {
    if (child.exitCode !== null) {
      process.off('exit', killOnExit);
      throw new Error(
        `The local platform exited with code ${child.exitCode} before it answered:\n${log}`,
      );
    }
    if (Date.now() > deadline) {
      await stopChild(child);
      process.off('exit', killOnExit);
      throw new Error(`The local platform did not answer at ${baseUrl}/health in time:\n${log}`);
    }
    await sleep(150);
    if (port === 0) {
      const announced = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
      if (!announced) continue;
      baseUrl = announced[1]!;
    }
    answer = await health(baseUrl);
  }

  return {
    baseUrl,
    issuer: answer.issuer,
    pid: child.pid!,
    async reset(patch = {}) {
      const response = await fetch(`${baseUrl}/reset`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify(patch),
      });
      if (!response.ok)
        throw new Error(`Reset of the local platform failed: ${await response.text()}`);
    },
    output: () => log,
    async stop() {
      const code = await stopChild(child);
      process.off('exit', killOnExit);
      return code;
    },
  };
}
