/**
 * The REST client core: a factory holding the default and custom configuration and the shared
 * bearer token, and one `RestClient` per platform service. Requests are prepared in a fixed order
 * (headers, token, authorization header, parameters, body, cancellation), handed to a transport and
 * their failures wrapped into `RestClientError`. Nothing here logs or shows anything.
 */
import { createFetchTransport } from './browser-transport';
import { RestClientError, TransportError } from './errors';
import { createRequestPayload, parseQueryParamsString } from './payload';
import { serializeParams } from './query';
import {
  findHeader,
  isRawBody,
  type Adapter,
  type Headers,
  type HttpMethod,
  type PreparedRequest,
  type ResponseType,
  type TransportResponse,
} from './transport';

export type TokenFunction = () => Promise<string | null | undefined> | string | null | undefined;
export type ErrorHandler = (error: unknown, next?: ErrorHandler) => void;
export type ResponseHandler = (response: TransportResponse, next?: ResponseHandler) => void;
export type TransformRequest = (data: unknown, headers: Headers) => unknown;
export type TransformResponse = (data: unknown, headers: Record<string, string>) => unknown;

/** What both configurations may carry. */
export interface RestClientConfig {
  getRequiredHeaders?: () => Headers;
  onError?: ErrorHandler;
  onResponse?: ResponseHandler;
  headers?: Headers;
  adapter?: Adapter;
  transformRequest?: TransformRequest | TransformRequest[];
  transformResponse?: TransformResponse | TransformResponse[];
  paramsSerializer?: (params: Record<string, unknown>) => string;
}

/** The default configuration may also carry these. */
export interface DefaultRestClientConfig extends RestClientConfig {
  getRequiredParams?: () => Record<string, unknown>;
  onErrorAlways?: (error: unknown) => void;
  authorization?: { getToken: TokenFunction; refreshToken: TokenFunction };
}

export interface CreateInstanceOptions {
  baseURL?: string;
  /** Sent on every request as "front-initiator-namespace". */
  namespace?: string;
  /** When true, `onError` is not called for this client's failures. */
  skipErrorHandling?: boolean;
  responseType?: ResponseType;
  headers?: Headers;
  transformRequest?: TransformRequest | TransformRequest[];
  transformResponse?: TransformResponse | TransformResponse[];
}

export interface RestRequest {
  url: string;
  params?: Record<string, unknown>;
  signal?: AbortSignal;
  /**
   * How long the whole call (answer and body) may take; `DEFAULT_REQUEST_TIMEOUT_MS` when absent,
   * no limit for 0.
   */
  timeoutMs?: number;
  disableHeaders?: string[];
  headers?: Headers;
  onUploadProgress?: PreparedRequest['onUploadProgress'];
}
export interface RestBodyRequest extends RestRequest {
  body?: unknown;
}
export interface RestReadRequest extends RestRequest {
  responseType?: ResponseType;
}

export interface MergedInstanceConfig {
  baseURL?: string;
  namespace?: string;
  skipErrorHandling: boolean;
  responseType: ResponseType;
  headers: Headers;
  adapter: Adapter;
  transformRequest?: TransformRequest | TransformRequest[];
  transformResponse?: TransformResponse | TransformResponse[];
  paramsSerializer: (params: Record<string, unknown>) => string;
}

const DEFAULT_ACCEPT = 'application/json, text/plain, */*';

/**
 * A platform call that has not finished in this time fails, so no screen waits forever on a
 * platform that accepted the connection and went quiet; the screens' error states offer to try
 * again, and queries retry on their own.
 */
export const DEFAULT_REQUEST_TIMEOUT_MS = 30_000;

/** The error of a call that ran out of time; its code is "ETIMEDOUT". */
export function timeoutError(timeoutMs: number, request?: unknown): TransportError {
  return new TransportError(
    `The platform did not answer within ${Math.round(timeoutMs / 1000)} s`,
    'ETIMEDOUT',
    undefined,
    request,
  );
}

/** A signal that aborts when either of two does; `release` drops the listeners. */
function eitherSignal(
  first: AbortSignal,
  second: AbortSignal,
): { signal: AbortSignal; release: () => void } {
  const both = new AbortController();
  const abort = () => both.abort();
  if (first.aborted || second.aborted) both.abort();
  first.addEventListener('abort', abort, { once: true });
  second.addEventListener('abort', abort, { once: true });
  return {
    signal: both.signal,
    release: () => {
      first.removeEventListener('abort', abort);
      second.removeEventListener('abort', abort);
    },
  };
}

const asList = <T>(value: T | T[] | undefined): T[] =>
  value === undefined ? [] : Array.isArray(value) ? value : [value];

export class RestClientFactory {
  readonly _defaultRestClientConfig: DefaultRestClientConfig;
  _customRestClientConfig: RestClientConfig = {};
  /** The last access token obtained; shared by every client of this factory. */
  authorizationToken = '';

  constructor(defaultConfig: DefaultRestClientConfig = {}) {
    this._defaultRestClientConfig = defaultConfig;
  }

  /** Replaces the custom configuration; clients created afterwards use it. */
  setCustomConfig(config: RestClientConfig): void {
    this._customRestClientConfig = config;
  }

  createInstance(options: CreateInstanceOptions = {}): RestClient {
    const defaults = this._defaultRestClientConfig;
    const custom = this._customRestClientConfig;
    const config: MergedInstanceConfig = {
      baseURL: options.baseURL,
      namespace: options.namespace,
      skipErrorHandling: options.skipErrorHandling ?? false,
      responseType: options.responseType ?? 'json',
      headers: { ...defaults.headers, ...custom.headers, ...options.headers },
      adapter: custom.adapter ?? defaults.adapter ?? createFetchTransport(),
      transformRequest:
        options.transformRequest ?? custom.transformRequest ?? defaults.transformRequest,
      transformResponse:
        options.transformResponse ?? custom.transformResponse ?? defaults.transformResponse,
      paramsSerializer: custom.paramsSerializer ?? defaults.paramsSerializer ?? serializeParams,
    };
    return new RestClient(this, defaults, custom, config);
  }
}

export class RestClient {
  /** Controllers of requests sent without a caller's signal, by their signal. */
  private readonly abortRegistry = new Map<AbortSignal, AbortController>();

  readonly createRequestPayload = createRequestPayload;
  readonly parseQueryParamsString = parseQueryParamsString;

  constructor(
    private readonly factory: RestClientFactory,
    private readonly defaults: DefaultRestClientConfig,
    private readonly custom: RestClientConfig,
    private readonly config: MergedInstanceConfig,
  ) {}

  getInstanceConfig(): MergedInstanceConfig {
    return this.config;
  }

  get<T = unknown>(request: RestReadRequest): Promise<TransportResponse<T>> {
    return this.send('get', request, undefined, request.responseType);
  }
  post<T = unknown>(request: RestBodyRequest & RestReadRequest): Promise<TransportResponse<T>> {
    return this.send('post', request, request.body, request.responseType);
  }
  put<T = unknown>(request: RestBodyRequest): Promise<TransportResponse<T>> {
    return this.send('put', request, request.body);
  }
  patch<T = unknown>(request: RestBodyRequest): Promise<TransportResponse<T>> {
    return this.send('patch', request, request.body);
  }
  delete<T = unknown>(request: RestBodyRequest): Promise<TransportResponse<T>> {
    return this.send('delete', request, request.body);
  }

  /** Aborts every request sent without a caller's signal that has not finished yet. */
  abortAllRequests(): void {
    for (const controller of [...this.abortRegistry.values()]) controller.abort();
    this.abortRegistry.clear();
  }

  private async send<T>(
    method: HttpMethod,
    request: RestRequest,
    body: unknown,
    responseType?: ResponseType,
  ): Promise<TransportResponse<T>> {
    const timeoutMs = request.timeoutMs ?? DEFAULT_REQUEST_TIMEOUT_MS;
    const deadline = new AbortController();
    let timedOut = false;
    const timer =
      timeoutMs > 0
        ? setTimeout(() => {
            timedOut = true;
            deadline.abort();
          }, timeoutMs)
        : undefined;
    let ownSignal: AbortSignal | undefined;
    let release: (() => void) | undefined;
    try {
      const prepared = await this.prepare(method, request, body, responseType);
      ownSignal = request.signal ? undefined : prepared.signal;
      const limited = eitherSignal(prepared.signal, deadline.signal);
      release = limited.release;
      const response = await this.config.adapter({ ...prepared, signal: limited.signal });
      for (const transform of asList(this.config.transformResponse)) {
        response.data = transform(response.data, response.headers);
      }
      this.forget(ownSignal);
      this.handleResponse(response);
      return response as TransportResponse<T>;
    } catch (error) {
      this.forget(ownSignal);
      // Out of time, unless the caller cancelled first: a failure, not a cancellation.
      const cancelled = request.signal?.aborted === true || ownSignal?.aborted === true;
      const failure =
        timedOut && !cancelled
          ? timeoutError(timeoutMs, error instanceof TransportError ? error.request : undefined)
          : error;
      throw this.handleError(failure);
    } finally {
      clearTimeout(timer);
      release?.();
    }
  }

  private async prepare(
    method: HttpMethod,
    request: RestRequest,
    body: unknown,
    responseType: ResponseType | undefined,
  ): Promise<PreparedRequest> {
    // 1. Headers: the fixed Accept, the client's own, the required ones, then the request's.
    const headers: Headers = {
      Accept: DEFAULT_ACCEPT,
      ...this.config.headers,
      ...(this.config.namespace ? { 'front-initiator-namespace': this.config.namespace } : {}),
      ...this.defaults.getRequiredHeaders?.(),
      ...this.custom.getRequiredHeaders?.(),
      ...request.headers,
    };
    const disabled = new Set((request.disableHeaders ?? []).map((name) => name.toLowerCase()));
    for (const name of Object.keys(headers))
      if (disabled.has(name.toLowerCase())) delete headers[name];

    // 2. Token: refresh when one was obtained before, else get; keep the last non-empty one.
    const auth = this.defaults.authorization;
    if (auth) {
      const token = await (this.factory.authorizationToken ? auth.refreshToken() : auth.getToken());
      if (token) this.factory.authorizationToken = token;
    }
    // 3. After the header filter, so `disableHeaders` cannot drop it.
    if (this.factory.authorizationToken) {
      const existing = findHeader(headers, 'authorization');
      if (existing !== undefined) delete headers[existing];
      headers.authorization = `Bearer ${this.factory.authorizationToken}`;
    }

    // 4. Parameters.
    const params = { ...this.defaults.getRequiredParams?.(), ...request.params };

    // 5. Body: objects and lists as JSON text; text, bytes and forms as they are.
    let data = body;
    if (data !== undefined && data !== null && typeof data === 'object' && !isRawBody(data)) {
      data = JSON.stringify(data);
      if (findHeader(headers, 'content-type') === undefined)
        headers['Content-Type'] = 'application/json';
    }
    for (const transform of asList(this.config.transformRequest)) data = transform(data, headers);

    // 6. Cancellation: the caller's signal, or one of ours that `abortAllRequests` can reach.
    let signal = request.signal;
    if (!signal) {
      const controller = new AbortController();
      signal = controller.signal;
      this.abortRegistry.set(signal, controller);
    }

    return {
      method,
      url: request.url,
      baseURL: this.config.baseURL,
      headers,
      params,
      data,
      responseType: responseType ?? this.config.responseType,
      signal,
      onUploadProgress: request.onUploadProgress,
      paramsSerializer: this.config.paramsSerializer,
    };
  }

  private forget(signal: AbortSignal | undefined): void {
    if (signal) this.abortRegistry.delete(signal);
  }

  private handleResponse(response: TransportResponse): void {
    const { onResponse } = this.defaults;
    if (onResponse) onResponse(response, this.custom.onResponse);
    else this.custom.onResponse?.(response);
  }

  private handleError(error: unknown): unknown {
    // Only transport failures are wrapped; anything else (a token function failing) passes as it is.
    const wrapped = error instanceof TransportError ? new RestClientError(error) : error;
    this.defaults.onErrorAlways?.(wrapped);
    if (!this.config.skipErrorHandling) {
      const { onError } = this.defaults;
      if (onError) onError(wrapped, this.custom.onError);
      else this.custom.onError?.(wrapped);
    }
    return wrapped;
  }
}
