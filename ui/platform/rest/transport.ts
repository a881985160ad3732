/**
 * What a transport receives and returns. A transport ("adapter") carries one prepared request and
 * resolves with the decoded response, or rejects with a `TransportError`.
 */
import { TransportError, canceledError, type ErrorResponse } from './errors';

export type HttpMethod = 'get' | 'post' | 'put' | 'patch' | 'delete';
export type ResponseType = 'json' | 'text' | 'arraybuffer' | 'blob' | 'document';
export type HeaderValue = string | number | boolean | string[] | null | undefined;
export type Headers = Record<string, HeaderValue>;

export interface PreparedRequest {
  method: HttpMethod;
  /** Path relative to `baseURL`, or an absolute URL. */
  url: string;
  baseURL?: string;
  headers: Headers;
  params: Record<string, unknown>;
  /** The body after serialisation (JSON already turned into text). */
  data?: unknown;
  responseType: ResponseType;
  signal: AbortSignal;
  onUploadProgress?: (event: { loaded: number; total?: number }) => void;
  paramsSerializer: (params: Record<string, unknown>) => string;
}

export interface TransportResponse<T = unknown> {
  data: T;
  status: number;
  statusText: string;
  headers: Record<string, string>;
  config: PreparedRequest;
  request?: unknown;
}

export type Adapter = (request: PreparedRequest) => Promise<TransportResponse>;

/** Finds a header by name without regard to case. */
export function findHeader(headers: Headers, name: string): string | undefined {
  const lower = name.toLowerCase();
  return Object.keys(headers).find((key) => key.toLowerCase() === lower);
}

/** Sets a header, replacing one of the same name in any case in place (keeping its position). */
export function setHeader(headers: Headers, name: string, value: HeaderValue): void {
  const existing = findHeader(headers, name);
  if (existing === undefined) {
    headers[name] = value;
    return;
  }
  // Rebuild to keep the original position while taking the new spelling.
  const entries = Object.entries(headers);
  for (const key of Object.keys(headers)) delete headers[key];
  for (const [key, old] of entries) {
    if (key === existing) headers[name] = value;
    else headers[key] = old;
  }
}

/** Header values as strings: lists joined with ", ", absent values dropped. */
export function flattenHeaders(headers: Headers): [string, string][] {
  const out: [string, string][] = [];
  for (const [name, value] of Object.entries(headers)) {
    if (value === undefined || value === null) continue;
    out.push([name, Array.isArray(value) ? value.join(', ') : String(value)]);
  }
  return out;
}

/** Parses text as JSON when possible: empty gives null, text that is not JSON stays text. */
export function parseJsonLenient(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** Reads a fetch-style body by response type. */
export async function readBody(response: Response, responseType: ResponseType): Promise<unknown> {
  switch (responseType) {
    case 'arraybuffer':
      return response.arrayBuffer();
    case 'blob':
      return response.blob();
    case 'text':
    case 'document':
      return response.text();
    case 'json':
      return parseJsonLenient(await response.text());
    default:
      responseType satisfies never;
      return parseJsonLenient(await response.text());
  }
}

export function headersToMap(headers: Iterable<[string, string]>): Record<string, string> {
  const map: Record<string, string> = {};
  for (const [name, value] of headers) map[name.toLowerCase()] = value;
  return map;
}

export function statusError(response: ErrorResponse, request?: unknown): TransportError {
  return new TransportError(
    `Request failed with status ${response.status}`,
    String(response.status),
    response,
    request,
  );
}

/** True for values sent as they are; anything else is serialised as JSON. */
export function isRawBody(data: unknown): boolean {
  return (
    typeof data === 'string' ||
    data instanceof ArrayBuffer ||
    ArrayBuffer.isView(data) ||
    (typeof Blob !== 'undefined' && data instanceof Blob) ||
    (typeof FormData !== 'undefined' && data instanceof FormData) ||
    (typeof URLSearchParams !== 'undefined' && data instanceof URLSearchParams) ||
    (typeof ReadableStream !== 'undefined' && data instanceof ReadableStream)
  );
}

/** Fetch failures turned into transport errors; an aborted signal always gives the cancellation. */
export function networkError(
  error: unknown,
  signal: AbortSignal,
  request?: unknown,
): TransportError {
  if (signal.aborted) return canceledError(request);
  if (error instanceof TransportError) return error;
  const detail = error instanceof Error ? error.message : String(error);
  return new TransportError(
    `Network request failed: ${detail}`,
    'ERR_NETWORK',
    undefined,
    request,
    { cause: error },
  );
}
