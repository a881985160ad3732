import { describe, expect, it, vi } from 'vitest';
import { RestClientFactory, type DefaultRestClientConfig } from './client';
import { RestClientError, TransportError, canceledError, isCancelError } from './errors';
import type { Adapter, PreparedRequest } from './transport';

/** A transport that records what it was given and answers 200 with an echo. */
function recordingAdapter() {
  const seen: PreparedRequest[] = [];
  const adapter: Adapter = async (request) => {
    seen.push(request);
    return { data: { ok: true }, status: 200, statusText: 'OK', headers: {}, config: request };
  };
  return { adapter, seen };
}

function clientWith(defaults: DefaultRestClientConfig = {}, adapter?: Adapter) {
  const factory = new RestClientFactory({ ...defaults, adapter: adapter ?? defaults.adapter });
  return {
    factory,
    client: factory.createInstance({ baseURL: 'https://api.test/u-api/ai-agents/v1' }),
  };
}

describe('request preparation', () => {
  it('should layer headers in order, drop disabled ones and never drop the bearer token', async () => {
    const { adapter, seen } = recordingAdapter();
    const factory = new RestClientFactory({
      adapter,
      getRequiredHeaders: () => ({ 'x-a': 'default', 'x-b': 'default' }),
      authorization: { getToken: async () => 'tok-1', refreshToken: async () => 'tok-2' },
    });
    factory.setCustomConfig({ getRequiredHeaders: () => ({ 'x-b': 'custom', 'x-c': 'custom' }) });
    const client = factory.createInstance({ namespace: 'ns' });

    await client.get({
      url: '/agents',
      headers: { 'x-c': 'request', 'x-drop': '1' },
      disableHeaders: ['X-Drop', 'authorization', 'Accept'],
    });
    expect(seen[0]!.headers).toEqual({
      'front-initiator-namespace': 'ns',
      'x-a': 'default',
      'x-b': 'custom',
      'x-c': 'request',
      authorization: 'Bearer tok-1',
    });

    // With a token already obtained, the refresh function is asked next.
    await client.get({ url: '/agents' });
    expect(seen[1]!.headers.authorization).toBe('Bearer tok-2');
    expect(seen[1]!.headers.Accept).toBe('application/json, text/plain, */*');
  });

  it('should send no authorization before sign-in and keep the last token when the function gives none', async () => {
    const { adapter, seen } = recordingAdapter();
    const token = vi.fn<() => Promise<string | undefined>>().mockResolvedValueOnce(undefined);
    const { client } = clientWith(
      { authorization: { getToken: token, refreshToken: token } },
      adapter,
    );
    await client.get({ url: 'a' });
    expect(seen[0]!.headers).not.toHaveProperty('authorization');

    token.mockResolvedValueOnce('t1').mockResolvedValueOnce(undefined);
    await client.get({ url: 'a' });
    await client.get({ url: 'a' });
    expect(seen[2]!.headers.authorization).toBe('Bearer t1');
  });

  it('should merge required parameters under the request parameters', async () => {
    const { adapter, seen } = recordingAdapter();
    const { client } = clientWith({ getRequiredParams: () => ({ lang: 'ru', page: 1 }) }, adapter);
    await client.get({ url: 'a', params: { page: 2, statuses: ['A', 'B'] } });
    expect(seen[0]!.params).toEqual({ lang: 'ru', page: 2, statuses: ['A', 'B'] });
    expect(seen[0]!.paramsSerializer(seen[0]!.params)).toBe('lang=ru&page=2&statuses=A&statuses=B');
  });

  it.each([
    ['a plain object', { name: 'x' }, undefined, '{"name":"x"}', 'application/json'],
    ['a list', [1, 2], undefined, '[1,2]', 'application/json'],
    [
      'an object with its own content type',
      { a: 1 },
      'application/merge-patch+json',
      '{"a":1}',
      'application/merge-patch+json',
    ],
    ['text', 'raw', undefined, 'raw', undefined],
  ])('should prepare %s as the body', async (_name, body, contentType, sent, expectedType) => {
    const { adapter, seen } = recordingAdapter();
    const { client } = clientWith({}, adapter);
    await client.post({
      url: 'a',
      body,
      headers: contentType ? { 'content-type': contentType } : {},
    });
    expect(seen[0]!.data).toBe(sent);
    const type = seen[0]!.headers['Content-Type'] ?? seen[0]!.headers['content-type'];
    expect(type).toBe(expectedType);
  });

  it('should pass a form through untouched', async () => {
    const { adapter, seen } = recordingAdapter();
    const { client } = clientWith({}, adapter);
    const form = new FormData();
    await client.post({ url: 'a', body: form });
    expect(seen[0]!.data).toBe(form);
    expect(seen[0]!.headers).not.toHaveProperty('Content-Type');
  });
});

describe('cancellation', () => {
  it('should abort only requests sent without a caller signal, and forget finished ones', async () => {
    const pending: PreparedRequest[] = [];
    const adapter: Adapter = (request) =>
      new Promise((resolve, reject) => {
        pending.push(request);
        if (request.url === 'quick')
          resolve({ data: null, status: 204, statusText: '', headers: {}, config: request });
        request.signal.addEventListener('abort', () => reject(canceledError()));
      });
    const { client } = clientWith({}, adapter);
    await client.get({ url: 'quick' });
    const own = client.get({ url: 'own' });
    const caller = new AbortController();
    const withSignal = client.get({ url: 'theirs', signal: caller.signal });
    await vi.waitFor(() => expect(pending).toHaveLength(3));

    client.abortAllRequests();
    await expect(own).rejects.toMatchObject({
      name: 'RestClientError',
      code: 'ERR_CANCELED',
      message: 'canceled',
    });
    expect(pending[0]!.signal.aborted).toBe(false);
    expect(caller.signal.aborted).toBe(false);
    caller.abort();
    await expect(withSignal).rejects.toSatisfy(isCancelError);
  });
});

describe('response and error path', () => {
  it('should wrap a transport failure and report it through the handlers', async () => {
    const response = {
      data: { message: 'nope' },
      status: 404,
      statusText: 'Not Found',
      headers: { a: 'b' },
    };
    const adapter: Adapter = async () => {
      throw new TransportError('Request failed with status 404', '404', response, { id: 1 });
    };
    const always = vi.fn();
    const customOnError = vi.fn();
    const onError = vi.fn((error: unknown, next?: (e: unknown) => void) => next?.(error));
    const factory = new RestClientFactory({ adapter, onErrorAlways: always, onError });
    factory.setCustomConfig({ onError: customOnError });
    const error = await factory
      .createInstance()
      .get({ url: 'x' })
      .catch((e: unknown) => e);

    expect(error).toBeInstanceOf(RestClientError);
    expect(error).toMatchObject({ code: '404', status: 404, request: { id: 1 }, response });
    expect(always).toHaveBeenCalledWith(error);
    expect(customOnError).toHaveBeenCalledWith(error);

    always.mockClear();
    onError.mockClear();
    const quiet = factory.createInstance({ skipErrorHandling: true });
    const quietError = await quiet.get({ url: 'x' }).catch((e: unknown) => e);
    expect(quietError).toBeInstanceOf(RestClientError);
    expect(always).toHaveBeenCalledWith(quietError);
    expect(onError).not.toHaveBeenCalled();
  });

  it('should pass a token function failure through unwrapped', async () => {
    const failure = new Error('token store broken');
    const { client } = clientWith({
      authorization: {
        getToken: () => Promise.reject(failure),
        refreshToken: () => Promise.reject(failure),
      },
    });
    await expect(client.get({ url: 'x' })).rejects.toBe(failure);
  });

  it('should call onResponse and apply response transforms', async () => {
    const { adapter } = recordingAdapter();
    const onResponse = vi.fn();
    const factory = new RestClientFactory({ adapter, onResponse: (r, next) => next?.(r) });
    factory.setCustomConfig({ onResponse });
    const client = factory.createInstance({ transformResponse: (data) => ({ wrapped: data }) });
    const response = await client.get({ url: 'x' });
    expect(response.data).toEqual({ wrapped: { ok: true } });
    expect(onResponse).toHaveBeenCalledWith(response);
  });
});
