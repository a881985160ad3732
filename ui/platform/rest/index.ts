export { DEFAULT_REQUEST_TIMEOUT_MS, RestClient, RestClientFactory } from './client';
export type {
  CreateInstanceOptions,
  DefaultRestClientConfig,
  RestBodyRequest,
  RestClientConfig,
  RestReadRequest,
  RestRequest,
} from './client';
export {
  CANCELED_CODE,
  CANCELED_MESSAGE,
  RestClientError,
  TransportError,
  isCancelError,
} from './errors';
export { createRequestPayload, parseQueryParamsString } from './payload';
export type { FilterItem, OrderingItem, Page, RequestPayloadSpec } from './payload';
export { serializeParams } from './query';
export { createRestClients, resolveConsoleBase } from './clients';
export type { RestClients, RestClientsOptions } from './clients';
export type { HostFetch } from './host-transport';
export type { ResponseType, TransportResponse } from './transport';
