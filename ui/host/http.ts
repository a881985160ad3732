/**
 * The host's native HTTP client: requests leave from the desktop process (no CORS, no web-view
 * cookies), only to http: and https: URLs, with redirects followed up to a limit.
 *
 * Wire format (host commands; `requestId` is chosen here so a request can be cancelled at once):
 *   http.fetch {requestId, url, method, headers: [name, value][], body?: Base64,
 *               connectTimeoutMs?, maxRedirections?}
 *       -> {status, statusText, url (after redirects), headers: [lower-case name, value][]}
 *   http.read_body {requestId} -> {done: false, data: Base64} | {done: true}
 *   http.cancel {requestId} -> null   (before the start, during the transfer or the body)
 * Body bytes travel as standard Base64 text in both directions.
 *
 * Outside the desktop host there is no native client: every call rejects with
 * `HostUnavailableError` (callers use the web view's own fetch there).
 */
import { HostUnavailableError, invoke, isDesktopHost } from './bridge';
import { base64ToBytes, bytesToBase64 } from './base64';

export type HeaderPairs = [string, string][];

export interface HostFetchRequest {
  url: string;
  method?: string;
  headers?: HeaderPairs;
  /** Raw bytes, or text sent as UTF-8. */
  body?: Uint8Array | string;
  connectTimeoutMs?: number;
  /** 0 returns redirect answers as they are. */
  maxRedirections?: number;
  signal?: AbortSignal;
}

export interface HostResponseHead {
  status: number;
  statusText: string;
  /** The URL after redirects. */
  url: string;
  /** In arrival order, names in lower case. */
  headers: HeaderPairs;
}

export interface HostFetchResponse extends HostResponseHead {
  body: Uint8Array;
}

/** A started request whose body is read chunk by chunk. */
export interface HostResponseStream extends HostResponseHead {
  readonly requestId: string;
  /** The next chunk, or null once the body has ended. */
  readChunk(): Promise<Uint8Array | null>;
  /** Stops the transfer; later reads reject with "Request cancelled". */
  cancel(): Promise<void>;
}

/** The host's text for a cancelled request. */
export const REQUEST_CANCELLED = 'Request cancelled';

function cancelledError(): Error {
  const error = new Error(REQUEST_CANCELLED);
  error.name = 'AbortError';
  return error;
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

interface ChunkAnswer {
  done: boolean;
  data?: string;
}

/** Sends the request and resolves once the response head is in; the body stays in the host. */
export async function startHostFetch(request: HostFetchRequest): Promise<HostResponseStream> {
  if (!isDesktopHost()) throw new HostUnavailableError('http.fetch');
  const { signal } = request;
  if (signal?.aborted) throw cancelledError();
  const requestId = newRequestId();
  const cancel = async () => {
    await invoke('http.cancel', { requestId }).catch(() => undefined);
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
    head = await invoke<HostResponseHead>('http.fetch', {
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
    if (signal?.aborted) throw cancelledError();
    throw error;
  }
  let ended = false;
  return {
    ...head,
    requestId,
    async readChunk() {
      if (ended) return null;
      try {
        const answer = await invoke<ChunkAnswer>('http.read_body', { requestId });
        if (answer.done) {
          ended = true;
          signal?.removeEventListener('abort', onAbort);
          return null;
        }
        return base64ToBytes(answer.data ?? '');
      } catch (error) {
        ended = true;
        signal?.removeEventListener('abort', onAbort);
        if (signal?.aborted) throw cancelledError();
        throw error;
      }
    },
    async cancel() {
      ended = true;
      signal?.removeEventListener('abort', onAbort);
      await cancel();
    },
  };
}

/** Sends the request and reads the whole body. */
export async function hostFetch(request: HostFetchRequest): Promise<HostFetchResponse> {
  const stream = await startHostFetch(request);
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

export interface HostFetchInit {
  method: string;
  headers: HeaderPairs;
  body?: BodyInit | null;
  signal?: AbortSignal;
  /** Connect time-out in milliseconds. */
  connectTimeout?: number;
  maxRedirections?: number;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/**
 * A fetch carried by the host that answers with a standard `Response` whose body streams from
 * the host as it arrives (suits the REST client's transport and streamed answers alike).
 */
export async function hostFetchAsResponse(url: string, init: HostFetchInit): Promise<Response> {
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
  const stream = await startHostFetch({
    url,
    method: init.method,
    headers,
    body,
    signal: init.signal,
    connectTimeoutMs: init.connectTimeout,
    maxRedirections: init.maxRedirections,
  });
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
  if (responseBody === null) void stream.readChunk().catch(() => undefined);
  const response = new Response(responseBody, {
    status: stream.status,
    statusText: stream.statusText,
    headers: stream.headers,
  });
  Object.defineProperty(response, 'url', { value: stream.url });
  return response;
}
