/**
 * The program's REST configuration and its three service clients. Inside the desktop host every
 * request goes through the host's HTTP facility; in a browser through the page's own fetch.
 */
import { getBearerToken } from '../../auth/service';
import { BUILD_PROFILE } from '../../config/profile';
import { isDesktopHost } from '../../host/bridge';
import { hostFetchAsResponse } from '../../host/http';
import { RestClientFactory, type ErrorHandler, type ResponseHandler } from './client';
import { RestClientError, isCancelError } from './errors';
import { createHostTransport } from './host-transport';
import { serializeParams } from './query';

const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

/**
 * The console API base. Empty (requests go to the page's own origin) only for a plain browser page
 * served over http(s) from a loopback host: the development server proxies "/u-api" to the platform.
 */
export function resolveConsoleBase(
  inHost: boolean = isDesktopHost(),
  location: Pick<Location, 'protocol' | 'hostname'> | undefined = typeof window === 'undefined'
    ? undefined
    : window.location,
): string {
  if (
    !inHost &&
    location &&
    (location.protocol === 'http:' || location.protocol === 'https:') &&
    LOOPBACK_HOSTS.has(location.hostname)
  ) {
    return '';
  }
  return BUILD_PROFILE.consoleBaseUrl;
}

/** Drops cancellations; every other client error goes to the custom handler, if one is installed. */
const onError: ErrorHandler = (error, next) => {
  if (isCancelError(error)) return;
  if (error instanceof RestClientError) next?.(error);
};

const onResponse: ResponseHandler = (response, next) => next?.(response);

export const restClientFactory = new RestClientFactory({
  authorization: { getToken: getBearerToken, refreshToken: getBearerToken },
  onError,
  onResponse,
  paramsSerializer: serializeParams,
});

// Decided once, when this module loads: inside the host every request goes through its HTTP client.
if (isDesktopHost()) {
  restClientFactory.setCustomConfig({ adapter: createHostTransport(hostFetchAsResponse) });
}

const consoleBase = resolveConsoleBase();

export const consoleClient = restClientFactory.createInstance({
  baseURL: `${consoleBase}/u-api/bff-console/v1`,
});
export const agentsClient = restClientFactory.createInstance({
  baseURL: `${consoleBase}/u-api/ai-agents/v1`,
});
export const secretsClient = restClientFactory.createInstance({
  baseURL: `${consoleBase}/u-api/scsm/v2`,
});
