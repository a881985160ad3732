import { describe, expect, it } from 'vitest';
import { createFetchTransport } from './browser-transport';
import { RestClientFactory } from './client';
import type { RestClientError } from './errors';
import { createHostTransport } from './host-transport';
import type { Adapter } from './transport';

/**
 * A response with any status: the standard constructor refuses statuses below 200, and a 304
 * carries no body, so both transports are handed this stand-in.
 */
function answer(status: number): Response {
  return {
    status,
    statusText: `Status ${status}`,
    headers: new Headers({ 'content-type': 'application/json' }),
    text: async () => '{"a":1}',
  } as unknown as Response;
}

const transports: [string, (status: number) => Adapter][] = [
  ['host', (status) => createHostTransport(async () => answer(status))],
  ['browser', (status) => createFetchTransport((async () => answer(status)) as typeof fetch)],
];

/** The transport named `name` over a connection that fails before any answer. */
function networkFailure(name: string): Adapter {
  const refuse = async () => {
    throw new TypeError('Failed to fetch');
  };
  return name === 'host' ? createHostTransport(refuse) : createFetchTransport(refuse);
}

function clientOver(adapter: Adapter) {
  const factory = new RestClientFactory();
  factory.setCustomConfig({ adapter });
  return factory.createInstance({ baseURL: 'https://console.example.test/u-api' });
}

describe.each(transports)('the %s transport', (name, transportFor) => {
  // Only 2xx is success: an informational, redirect or not-modified answer is an error.
  it.each([199, 300, 304, 400, 500])('should fail with status %i', async (status) => {
    const client = clientOver(transportFor(status));
    const error = (await client.get({ url: 'x' }).catch((e: unknown) => e)) as RestClientError;
    expect(error).toMatchObject({
      name: 'RestClientError',
      code: String(status),
      status,
      message: `Request failed with status ${status}`,
      response: { status, data: { a: 1 } },
    });
    // The request that failed travels with the error, for whoever reports it.
    expect(error.request).toMatchObject({ method: 'get', url: 'x' });
  });

  it('should name the request in a network failure', async () => {
    const client = clientOver(networkFailure(name));
    const error = (await client.get({ url: 'y' }).catch((e: unknown) => e)) as RestClientError;
    expect(error).toMatchObject({ code: 'ERR_NETWORK', request: { method: 'get', url: 'y' } });
  });

  it.each([200, 201, 204, 299])('should succeed with status %i', async (status) => {
    const client = clientOver(transportFor(status));
    const response = await client.get({ url: 'x' });
    expect(response).toMatchObject({ status, data: { a: 1 } });
  });
});
