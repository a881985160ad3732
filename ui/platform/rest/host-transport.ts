/**
 * The transport inside the desktop host: requests go through the host's HTTP facility, so the
 * platform sees a native client (no CORS, no web-view cookies) and the host's URL scope applies.
 */
import { buildUrl } from './query';
import {
  findHeader,
  flattenHeaders,
  headersToMap,
  isRawBody,
  networkError,
  readBody,
  setHeader,
  statusError,
  type Adapter,
  type Headers,
} from './transport';

export const HOST_CONNECT_TIMEOUT_MS = 120_000;
export const HOST_MAX_REDIRECTIONS = 10;

export interface HostFetchInit {
  method: string;
  headers: [string, string][];
  body?: BodyInit;
  signal: AbortSignal;
  connectTimeout: number;
  maxRedirections: number;
}

/** A fetch carried by the host: resolves with a standard response whatever its status. */
export type HostFetch = (url: string, init: HostFetchInit) => Promise<Response>;

const ORIGIN_METHODS = new Set(['POST', 'PUT', 'PATCH', 'DELETE']);

export function createHostTransport(hostFetch: HostFetch): Adapter {
  return async (request) => {
    const url = buildUrl(request.baseURL, request.url, request.paramsSerializer(request.params));
    const method = (request.method || 'get').toUpperCase();
    const headers: Headers = { ...request.headers };

    let body: BodyInit | undefined;
    if (
      method !== 'GET' &&
      method !== 'HEAD' &&
      request.data !== undefined &&
      request.data !== null
    ) {
      if (isRawBody(request.data)) {
        body = request.data as BodyInit;
      } else {
        body = JSON.stringify(request.data);
        if (findHeader(headers, 'content-type') === undefined) {
          headers['Content-Type'] = 'application/json';
          setHeader(headers, 'Accept', 'application/json');
        }
      }
    }

    // The platform's gateway checks these on state-changing calls; a native client sends none by
    // itself, so they name the target's own origin.
    if (ORIGIN_METHODS.has(method)) {
      const origin = new URL(url).origin;
      setHeader(headers, 'Origin', origin);
      setHeader(headers, 'Referer', `${origin}/`);
    }

    let response: Response;
    try {
      response = await hostFetch(url, {
        method,
        headers: flattenHeaders(headers),
        body,
        signal: request.signal,
        connectTimeout: HOST_CONNECT_TIMEOUT_MS,
        maxRedirections: HOST_MAX_REDIRECTIONS,
      });
    } catch (error) {
      throw networkError(error, request.signal, request);
    }
    try {
      const responseHeaders = headersToMap(response.headers);
      const data = await readBody(response, request.responseType);
      const result = {
        data,
        status: response.status,
        statusText: response.statusText,
        headers: responseHeaders,
      };
      if (response.status < 200 || response.status > 299) throw statusError(result, request);
      return { ...result, config: request };
    } catch (error) {
      throw networkError(error, request.signal, request);
    }
  };
}
