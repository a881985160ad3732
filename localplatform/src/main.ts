/**
 * Starts the local platform: `tsx localplatform/src/main.ts [--port 8800] [--speed 1]
 * [--access-token-ttl s] [--refresh-token-ttl s] [--id-token-ttl s] [--clock-tolerance s]
 * [--seed file] [--external-agent "NAME=URL" ...]`. Stops cleanly on SIGINT and SIGTERM.
 */
import { parseArgs } from 'node:util';
import { startPlatform } from './server';
import { settingsPatchSchema, type SettingsPatch } from './settings';
import { parseExternalAgent, type ExternalAgent } from './store/external-agents';

const USAGE =
  'usage: main.ts [--port 8800] [--speed 1] [--access-token-ttl seconds] [--refresh-token-ttl seconds] ' +
  '[--id-token-ttl seconds] [--clock-tolerance seconds] [--seed file] [--external-agent "NAME=URL" ...]';

function fail(message: string): never {
  console.error(`local platform: ${message}\n${USAGE}`);
  process.exit(2);
}

function number(name: string, text: string | undefined): number | undefined {
  if (text === undefined) return undefined;
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value))
    fail(`--${name} needs a number, got "${text}"`);
  return value;
}

async function main(): Promise<void> {
  let values;
  try {
    ({ values } = parseArgs({
      options: {
        port: { type: 'string', default: '8800' },
        speed: { type: 'string' },
        'access-token-ttl': { type: 'string' },
        'refresh-token-ttl': { type: 'string' },
        'id-token-ttl': { type: 'string' },
        'clock-tolerance': { type: 'string' },
        seed: { type: 'string' },
        'external-agent': { type: 'string', multiple: true },
      },
      strict: true,
    }));
  } catch (error) {
    fail((error as Error).message);
  }

  const port = number('port', values.port)!;
  if (!Number.isInteger(port) || port < 0 || port > 65535)
    fail(`--port must be 0-65535, got ${port}`);
  const patch = settingsPatchSchema.safeParse(
    Object.fromEntries(
      Object.entries({
        speed: number('speed', values.speed),
        accessTokenTtl: number('access-token-ttl', values['access-token-ttl']),
        refreshTokenTtl: number('refresh-token-ttl', values['refresh-token-ttl']),
        idTokenTtl: number('id-token-ttl', values['id-token-ttl']),
        clockTolerance: number('clock-tolerance', values['clock-tolerance']),
      }).filter(([, value]) => value !== undefined),
    ) as SettingsPatch,
  );
  if (!patch.success)
    fail(`bad setting ${patch.error.issues[0]?.path.join('.')}: ${patch.error.issues[0]?.message}`);

  let externalAgents: ExternalAgent[] = [];
  try {
    externalAgents = (values['external-agent'] ?? []).map(parseExternalAgent);
  } catch (error) {
    fail((error as Error).message);
  }

  let platform;
  try {
    platform = await startPlatform({
      port,
      settings: patch.data,
      externalAgents,
      ...(values.seed ? { seedPath: values.seed } : {}),
    });
  } catch (error) {
    const code = (error as NodeJS.ErrnoException).code;
    fail(
      code === 'EADDRINUSE'
        ? `port ${port} on 127.0.0.1 is already in use`
        : (error as Error).message,
    );
  }
  console.log(`local platform listening on ${platform.baseUrl} (issuer ${platform.issuer})`);
  for (const agent of externalAgents) console.log(`external agent "${agent.name}" at ${agent.url}`);

  let stopping = false;
  const stop = (signal: string) => {
    if (stopping) return;
    stopping = true;
    console.log(`local platform: ${signal} received, stopping`);
    platform.close().then(
      () => process.exit(0),
      (error: unknown) => {
        console.error('local platform: stop failed:', error);
        process.exit(1);
      },
    );
  };
  process.on('SIGINT', () => stop('SIGINT'));
  process.on('SIGTERM', () => stop('SIGTERM'));
}

void main();
