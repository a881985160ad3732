/**
 * The transport outside the desktop host: the page's own fetch, with the same URL, header and body
 * rules as the host transport except the Origin and Referer headers, which a browser sets itself.
 */
import { buildUrl } from './query';
import {
  flattenHeaders,
  headersToMap,
  networkError,
  readBody,
  statusError,
  type Adapter,
} from './transport';

export function createFetchTransport(
  fetchImpl: typeof fetch = (...args) => globalThis.fetch(...args),
): Adapter {
  return async (request) => {
    const url = buildUrl(request.baseURL, request.url, request.paramsSerializer(request.params));
    const method = request.method.toUpperCase();
    const hasBody =
      method !== 'GET' && method !== 'HEAD' && request.data !== undefined && request.data !== null;
    let response: Response;
    try {
      response = await fetchImpl(url, {
        method,
        headers: flattenHeaders(request.headers),
        body: hasBody ? (request.data as BodyInit) : undefined,
        signal: request.signal,
      });
    } catch (error) {
      throw networkError(error, request.signal, request);
    }
    try {
      const headers = headersToMap(response.headers);
      const data = await readBody(response, request.responseType);
      const result = { data, status: response.status, statusText: response.statusText, headers };
      if (response.status < 200 || response.status > 299) throw statusError(result, request);
      return { ...result, config: request };
    } catch (error) {
      throw networkError(error, request.signal, request);
    }
  };
}
