/**
 * The program's REST configuration and its three service clients, built by the composition root.
 * Inside the desktop host every request goes through the host's HTTP facility; in a browser through
 * the page's own fetch. The bearer token function is handed in, so this layer knows nothing of how
 * the sign-in keeps its tokens.
 */
import { BUILD_PROFILE, isLoopbackWebPage } from '../../config/profile';
import type { PlatformClients } from '../services/client';
import {
  RestClientFactory,
  type ErrorHandler,
  type ResponseHandler,
  type RestClient,
  type TokenFunction,
} from './client';
import { RestClientError, isCancelError } from './errors';
import { createHostTransport, type HostFetch } from './host-transport';
import { serializeParams } from './query';

/**
 * The console API base. Empty (requests go to the page's own origin) only for a plain browser page
 * served over http(s) from a loopback host: the development server proxies "/u-api" to the platform.
 */
export function resolveConsoleBase(
  inHost: boolean,
  location: Pick<Location, 'protocol' | 'hostname'> | undefined,
): string {
  return !inHost && isLoopbackWebPage(location) ? '' : BUILD_PROFILE.consoleBaseUrl;
}

/** Drops cancellations; every other client error goes to the custom handler, if one is installed. */
const onError: ErrorHandler = (error, next) => {
  if (isCancelError(error)) return;
  if (error instanceof RestClientError) next?.(error);
};

const onResponse: ResponseHandler = (response, next) => next?.(response);

export interface RestClientsOptions {
  /** The bearer token of each request (refreshed ahead of expiry by the sign-in). */
  getToken: TokenFunction;
  /** Given inside the desktop host: every request then goes through the host's HTTP client. */
  hostFetch?: HostFetch;
  /** The console API base (see `resolveConsoleBase`). */
  consoleBase: string;
}

export interface RestClients extends PlatformClients {
  factory: RestClientFactory;
  consoleClient: RestClient;
  agentsClient: RestClient;
  secretsClient: RestClient;
}

export function createRestClients({
  getToken,
  hostFetch,
  consoleBase,
}: RestClientsOptions): RestClients {
  const factory = new RestClientFactory({
    authorization: { getToken, refreshToken: getToken },
    onError,
    onResponse,
    paramsSerializer: serializeParams,
  });
  if (hostFetch) factory.setCustomConfig({ adapter: createHostTransport(hostFetch) });
  return {
    factory,
    consoleClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/bff-console/v1` }),
    agentsClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/ai-agents/v1` }),
    secretsClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/scsm/v2` }),
  };
}
