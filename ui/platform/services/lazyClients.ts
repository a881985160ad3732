import type { PlatformClient, PlatformClients, PlatformRequest } from './client';

type Method = keyof PlatformClient;
const METHODS: readonly Method[] = ['get', 'post', 'patch', 'delete'];

/**
 * The three clients, built by `build` at the first request rather than at start: the REST layer
 * then loads with the first platform call, not with the start-up script the login screen runs.
 * A build that fails (its chunk could not be loaded) fails that request and is tried again by the
 * next one.
 */
export function lazyPlatformClients(build: () => Promise<PlatformClients>): PlatformClients {
  let built: Promise<PlatformClients> | undefined;
  const clients = () => {
    built ??= build().catch((error: unknown) => {
      built = undefined;
      throw error;
    });
    return built;
  };
  const client = (pick: (all: PlatformClients) => PlatformClient): PlatformClient => {
    const bound = {} as PlatformClient;
    for (const method of METHODS) {
      bound[method] = async (request: PlatformRequest) => pick(await clients())[method](request);
    }
    return bound;
  };
  return {
    consoleClient: client((all) => all.consoleClient),
    agentsClient: client((all) => all.agentsClient),
    secretsClient: client((all) => all.secretsClient),
  };
}
