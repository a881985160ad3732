/**
 * The one error type of platform calls. Transports fail with `TransportError`; the client wraps it
 * into `RestClientError`. A cancelled request carries the cancellation marker: code "ERR_CANCELED"
 * and message "canceled".
 */

export const CANCELED_CODE = 'ERR_CANCELED';
export const CANCELED_MESSAGE = 'canceled';

export interface ErrorResponse {
  data: unknown;
  status: number;
  statusText: string;
  headers: Record<string, string>;
}

/** A failure inside a transport: network, status outside 200–299, or cancellation. */
export class TransportError extends Error {
  override readonly name = 'TransportError';
  constructor(
    message: string,
    readonly code: string,
    readonly response?: ErrorResponse,
    readonly request?: unknown,
    options?: { cause?: unknown },
  ) {
    super(message, options);
  }
}

export function canceledError(request?: unknown): TransportError {
  return new TransportError(CANCELED_MESSAGE, CANCELED_CODE, undefined, request);
}

export class RestClientError extends Error {
  override readonly name = 'RestClientError';
  readonly code: string;
  readonly status: number | undefined;
  readonly request: unknown;
  readonly response: ErrorResponse | undefined;

  constructor(cause: TransportError) {
    super(cause.message, { cause });
    this.code = cause.code;
    this.status = cause.response?.status;
    this.request = cause.request;
    this.response = cause.response;
  }
}

/** True for an error that carries the cancellation marker (either half of it is enough). */
export function isCancelError(error: unknown): boolean {
  if (error === null || typeof error !== 'object') return false;
  const { code, message } = error as { code?: unknown; message?: unknown };
  return code === CANCELED_CODE || message === CANCELED_MESSAGE;
}
