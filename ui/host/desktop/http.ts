/**
 * The host's native HTTP client: requests leave from the desktop process (no CORS, no web-view
 * cookies), only to http: and https: URLs, with redirects followed up to a limit.
 *
 * `requestId` is chosen here so a request can be cancelled at once. `http.fetch` answers the
 * response head once it is in (the URL after redirects, header names in lower case); the body
 * stays in the host and `http.read_body` hands it over chunk by chunk; `http.cancel` ends the
 * request before the start, during the transfer or the body. Body bytes travel as standard Base64
 * text in both directions. The reason phrase and header values are bytes: each byte comes as the
 * character of that code, as a browser's fetch shows them.
 *
 * A server may answer what no `Response` can hold (a status outside 200–599, a header name that is
 * not a token, a header value with a line break); `fetchAsResponse` then ends the transfer and
 * rejects with an error that says what was wrong.
 */
import { base64ToBytes, bytesToBase64 } from '../../encoding/base64';
import type { CommandCaller, HostCaller } from '../bridge';
import { HTTP_COMMANDS } from '../commands/http';
import { HostError } from '../errors';
import { fetchImageThroughHost } from './images';
import type {
  HostFetchInit,
  HostFetchRequest,
  HostFetchResponse,
  HostResponseHead,
  HostResponseStream,
  HttpFacility,
} from '../types';

type Http = CommandCaller<typeof HTTP_COMMANDS>;

/** The host's text for a cancelled request. */
export const REQUEST_CANCELLED = 'Request cancelled';

function cancelledError(command: string): HostError {
  return new HostError(command, 'cancelled', REQUEST_CANCELLED);
}

/** A failure after the page's own abort is the cancellation, whatever the host said. */
function afterAbort(error: unknown, command: string, signal: AbortSignal | undefined): unknown {
  return signal?.aborted ? cancelledError(command) : error;
}

let counter = 0;
function newRequestId(): string {
  counter += 1;
  const random =
    typeof crypto !== 'undefined' && 'randomUUID' in crypto
      ? crypto.randomUUID()
      : Math.random().toString(36).slice(2);
  return `${counter}-${random}`;
}

async function startHostFetch(call: Http, request: HostFetchRequest): Promise<HostResponseStream> {
  const { signal } = request;
  if (signal?.aborted) throw cancelledError('http.fetch');
  const requestId = newRequestId();
  const cancel = async () => {
    await call('http.cancel', { requestId }).catch(() => undefined);
  };
  const onAbort = () => void cancel();
  signal?.addEventListener('abort', onAbort, { once: true });

  const body =
    request.body === undefined
      ? undefined
      : bytesToBase64(
          typeof request.body === 'string' ? new TextEncoder().encode(request.body) : request.body,
        );
  let head: HostResponseHead;
  try {
    head = await call('http.fetch', {
      requestId,
      url: request.url,
      method: request.method ?? 'GET',
      headers: request.headers ?? [],
      body,
      connectTimeoutMs: request.connectTimeoutMs,
      maxRedirections: request.maxRedirections,
    });
  } catch (error) {
    signal?.removeEventListener('abort', onAbort);
    throw afterAbort(error, 'http.fetch', signal);
  }
  let ended = false;
  return {
    ...head,
    requestId,
    async readChunk() {
      if (ended) return null;
      try {
        const answer = await call('http.read_body', { requestId });
        if (answer.done) {
          ended = true;
          signal?.removeEventListener('abort', onAbort);
          return null;
        }
        return base64ToBytes(answer.data ?? '');
      } catch (error) {
        ended = true;
        signal?.removeEventListener('abort', onAbort);
        throw afterAbort(error, 'http.read_body', signal);
      }
    },
    async cancel() {
      ended = true;
      signal?.removeEventListener('abort', onAbort);
      await cancel();
    },
  };
}

async function hostFetch(call: Http, request: HostFetchRequest): Promise<HostFetchResponse> {
  const stream = await startHostFetch(call, request);
  const chunks: Uint8Array[] = [];
  let length = 0;
  for (let chunk = await stream.readChunk(); chunk; chunk = await stream.readChunk()) {
    chunks.push(chunk);
    length += chunk.length;
  }
  const body = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    body.set(chunk, offset);
    offset += chunk.length;
  }
  const { status, statusText, url, headers } = stream;
  return { status, statusText, url, headers, body };
}

const NULL_BODY_STATUSES = new Set([204, 205, 304]);

/** A header name: an HTTP token. */
const TOKEN = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;
/** A reason phrase: tabs, spaces, visible ASCII and bytes above it (as Latin-1 characters). */
const REASON_PHRASE = /^[\t\x20-\x7e\x80-\xff]*$/;
/** A header value: Latin-1 characters (the host hands each byte over as one), no NUL, CR or LF. */
const HEADER_VALUE = /^[^\0\r\n\u0100-\uffff]*$/;

/**
 * Why a standard `Response` cannot carry the host's answer, in words; null when it can. A web page
 * can only hold statuses 200–599, reason phrases and header values of single bytes, and header
 * names that are tokens, while a server may send anything.
 */
function unrepresentable(head: HostResponseHead): string | null {
  if (!Number.isInteger(head.status) || head.status < 200 || head.status > 599)
    return `its status ${String(head.status)} is not one of 200–599`;
  if (typeof head.statusText !== 'string' || !REASON_PHRASE.test(head.statusText))
    return `its reason phrase ${quoted(head.statusText)} holds characters a reason phrase cannot`;
  for (const [name, value] of head.headers) {
    if (typeof name !== 'string' || !TOKEN.test(name))
      return `its header name ${quoted(name)} is not a valid name`;
    if (typeof value !== 'string' || !HEADER_VALUE.test(value))
      return `its header ${name} has the value ${quoted(value)}, which a header cannot hold`;
  }
  return null;
}

/** A text from outside, quoted for an error message and cut short when long. */
function quoted(text: unknown): string {
  const shown = JSON.stringify(text) ?? String(text);
  return shown.length > 120 ? `${shown.slice(0, 117)}...` : shown;
}

// A standard `Response` whose body streams from the host as it arrives (suits the REST client's
// transport and streamed answers alike).
async function hostFetchAsResponse(
  call: Http,
  url: string,
  init: HostFetchInit,
): Promise<Response> {
  let body: Uint8Array | undefined;
  const headers = [...init.headers];
  if (init.body !== undefined && init.body !== null) {
    // Any BodyInit (text, bytes, Blob, form data, search params) becomes bytes the standard way;
    // a form's generated content type (with its boundary) goes along unless one was given.
    const carrier = new Response(init.body);
    body = new Uint8Array(await carrier.arrayBuffer());
    const generated = carrier.headers.get('content-type');
    const given = headers.some(([name]) => name.toLowerCase() === 'content-type');
    if (generated && !given && !(typeof init.body === 'string')) {
      headers.push(['Content-Type', generated]);
    }
  }
  const stream = await startHostFetch(call, {
    url,
    method: init.method,
    headers,
    body,
    signal: init.signal,
    connectTimeoutMs: init.connectTimeout,
    maxRedirections: init.maxRedirections,
  });
  // An answer a page cannot hold ends its transfer at once: nothing would ever read its body,
  // and it would go on counting against the window's open transfers.
  const refuse = async (reason: string): Promise<never> => {
    await stream.cancel();
    throw new Error(`The answer from ${url} cannot be read: ${reason}.`);
  };
  const reason = unrepresentable(stream);
  if (reason) return refuse(reason);
  const responseBody = NULL_BODY_STATUSES.has(stream.status)
    ? null
    : new ReadableStream<Uint8Array>({
        async pull(controller) {
          try {
            const chunk = await stream.readChunk();
            if (chunk) {
              controller.enqueue(chunk);
            } else {
              controller.close();
            }
          } catch (error) {
            controller.error(error);
          }
        },
        cancel: () => stream.cancel(),
      });
  let response: Response;
  try {
    response = new Response(responseBody, {
      status: stream.status,
      statusText: stream.statusText,
      headers: stream.headers,
    });
  } catch (error) {
    // Whatever else this engine refuses.
    return refuse(error instanceof Error ? error.message : String(error));
  }
  if (responseBody === null) void stream.readChunk().catch(() => undefined);
  Object.defineProperty(response, 'url', { value: stream.url });
  return response;
}

export function httpFacility(host: HostCaller): HttpFacility {
  const call = host.commands(HTTP_COMMANDS);
  return {
    start: (request) => startHostFetch(call, request),
    fetch: (request) => hostFetch(call, request),
    fetchAsResponse: (url, init) => hostFetchAsResponse(call, url, init),
    fetchImage: (url, signal) =>
      fetchImageThroughHost((request) => startHostFetch(call, request), url, signal),
  };
}
