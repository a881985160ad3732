import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, hostFailure } from '../../host/testing/fake-host';
import { RestClientFactory } from './client';
import { createHostTransport, type HostFetch, type HostFetchInit } from './host-transport';

function hostWith(answer: (url: string, init: HostFetchInit) => Response | Promise<Response>) {
  const calls: { url: string; init: HostFetchInit }[] = [];
  const hostFetch: HostFetch = vi.fn(async (url, init) => {
    calls.push({ url, init });
    if (init.signal.aborted) throw new Error('Request cancelled');
    return answer(url, init);
  });
  const factory = new RestClientFactory({
    authorization: { getToken: () => 'tok', refreshToken: () => 'tok' },
  });
  factory.setCustomConfig({ adapter: createHostTransport(hostFetch) });
  const client = factory.createInstance({
    baseURL: 'https://console.example.test/u-api/ai-agents/v1/',
  });
  return { client, calls };
}

const ok = (body: string | null = '{}', status = 200, headers: Record<string, string> = {}) =>
  new Response(body, { status, headers });

describe('host transport', () => {
  it('should send a POST object as JSON with Origin and Referer of the target', async () => {
    const { client, calls } = hostWith(() => ok());
    await client.post({
      url: '/agents',
      params: { statuses: ['A', 'B'], empty: '' },
      body: { name: 'n' },
    });
    const { url, init } = calls[0]!;
    expect(url).toBe(
      'https://console.example.test/u-api/ai-agents/v1/agents?statuses=A&statuses=B&empty=',
    );
    expect(init.method).toBe('POST');
    expect(init.body).toBe('{"name":"n"}');
    expect(init.connectTimeout).toBe(120000);
    expect(init.maxRedirections).toBe(10);
    expect(Object.fromEntries(init.headers)).toEqual({
      Accept: 'application/json, text/plain, */*',
      authorization: 'Bearer tok',
      'Content-Type': 'application/json',
      Origin: 'https://console.example.test',
      Referer: 'https://console.example.test/',
    });
  });

  it('should overwrite existing origin headers in place and flatten list values', async () => {
    const { client, calls } = hostWith(() => ok());
    await client.delete({
      url: 'agents/1',
      headers: { origin: 'evil', 'x-list': ['a', 'b'], 'x-none': undefined },
    });
    const headers = calls[0]!.init.headers;
    expect(headers).toContainEqual(['Origin', 'https://console.example.test']);
    expect(headers).toContainEqual(['Referer', 'https://console.example.test/']);
    expect(headers).toContainEqual(['x-list', 'a, b']);
    expect(headers.map(([name]) => name.toLowerCase()).filter((n) => n === 'origin')).toHaveLength(
      1,
    );
    expect(headers.map(([name]) => name)).not.toContain('x-none');
    expect(calls[0]!.init.body).toBeUndefined();
  });

  it('should never send a body or Origin with GET', async () => {
    const { client, calls } = hostWith(() => ok());
    await client.get({ url: 'agents' });
    expect(calls[0]!.init.body).toBeUndefined();
    expect(calls[0]!.init.headers.map(([n]) => n)).not.toContain('Origin');
  });

  it.each([
    ['a 204 answer', () => ok(null, 204), 'json', null],
    ['an empty body', () => ok(''), 'json', null],
    ['text that is not JSON', () => ok('plain words'), 'json', 'plain words'],
    ['JSON', () => ok('{"a":1}'), 'json', { a: 1 }],
    ['JSON asked as text', () => ok('{"a":1}'), 'text', '{"a":1}'],
  ] as const)('should decode %s', async (_name, answer, responseType, data) => {
    const { client } = hostWith(answer);
    const response = await client.get({ url: 'x', responseType });
    expect(response.data).toEqual(data);
  });

  it('should give bytes for arraybuffer and lower-case response headers', async () => {
    const { client } = hostWith(() => ok('ab', 200, { 'X-Trace': 't1' }));
    const response = await client.get({ url: 'x', responseType: 'arraybuffer' });
    expect(new Uint8Array(response.data as ArrayBuffer)).toEqual(new Uint8Array([97, 98]));
    expect(response.headers['x-trace']).toBe('t1');
  });

  it('should reject a 404 with the status error', async () => {
    const { client } = hostWith(() => ok('{"error":"missing"}', 404));
    await expect(client.get({ url: 'x' })).rejects.toMatchObject({
      name: 'RestClientError',
      code: '404',
      status: 404,
      message: 'Request failed with status 404',
      response: { data: { error: 'missing' }, status: 404 },
    });
  });

  it('should turn the host cancellation into the cancellation marker', async () => {
    const { client } = hostWith(() => ok());
    const controller = new AbortController();
    controller.abort();
    await expect(client.get({ url: 'x', signal: controller.signal })).rejects.toMatchObject({
      code: 'ERR_CANCELED',
      message: 'canceled',
    });
  });

  it('should report a network failure with its cause', async () => {
    const { client } = hostWith(() => {
      throw new Error('Could not resolve host');
    });
    await expect(client.get({ url: 'x' })).rejects.toMatchObject({
      code: 'ERR_NETWORK',
      message: 'Network request failed: Could not resolve host',
    });
  });
});

describe('host transport over the host HTTP commands', () => {
  it('should send the request through http.fetch and read the body chunks', async () => {
    let reads = 0;
    const host = createFakeHost({
      'http.fetch': () => ({
        status: 201,
        statusText: 'Created',
        url: 'https://console.example.test/u-api/x',
        headers: [['content-type', 'application/json']],
      }),
      'http.read_body': () =>
        reads++ === 0 ? { done: false, data: btoa('{"id":"a1"}') } : { done: true },
    });
    const factory = new RestClientFactory();
    factory.setCustomConfig({ adapter: createHostTransport(host.host.http!.fetchAsResponse) });
    const client = factory.createInstance({ baseURL: 'https://console.example.test/u-api' });

    const response = await client.post({ url: 'x', body: { name: 'n' } });
    expect(response.status).toBe(201);
    expect(response.data).toEqual({ id: 'a1' });
    const sent = host.calls.find((call) => call.cmd === 'http.fetch')!.args;
    expect(sent).toMatchObject({
      url: 'https://console.example.test/u-api/x',
      method: 'POST',
      body: btoa('{"name":"n"}'),
      connectTimeoutMs: 120000,
      maxRedirections: 10,
    });
    expect(sent.headers).toContainEqual(['Origin', 'https://console.example.test']);
  });
});

describe('a platform that goes quiet', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  /**
   * A host whose transfers to "/stall" never answer (`head`) or never end their body (`body`),
   * until the page cancels them, as the real host's http.cancel ends a waiting command.
   */
  function quietHost(stall: 'head' | 'body') {
    const stalled = new Set<unknown>();
    const waiting = new Map<unknown, (error: Error) => void>();
    const wait = (requestId: unknown) =>
      new Promise((_resolve, reject) => waiting.set(requestId, reject));
    const host = createFakeHost({
      'http.fetch': (args) => {
        if (!String(args.url).includes('/stall'))
          return { status: 200, statusText: 'OK', url: args.url, headers: [] };
        stalled.add(args.requestId);
        return stall === 'head'
          ? wait(args.requestId)
          : { status: 200, statusText: 'OK', url: args.url, headers: [] };
      },
      'http.read_body': (args) =>
        stalled.has(args.requestId) ? wait(args.requestId) : { done: true },
      'http.cancel': (args) => {
        waiting.get(args.requestId)?.(hostFailure('cancelled', 'Request cancelled'));
        waiting.delete(args.requestId);
        return null;
      },
    });
    const factory = new RestClientFactory({});
    factory.setCustomConfig({ adapter: createHostTransport(host.host.http!.fetchAsResponse) });
    const client = factory.createInstance({ baseURL: 'https://console.example.test/api' });
    return { host, client };
  }

  it.each(['head', 'body'] as const)(
    'ends a call whose %s does not come in 30 s with a readable error and frees the transfer',
    async (stall) => {
      vi.useFakeTimers();
      const { host, client } = quietHost(stall);
      const call = client.get({ url: '/stall' });
      const failed = expect(call).rejects.toMatchObject({
        name: 'RestClientError',
        code: 'ETIMEDOUT',
        message: 'The platform did not answer within 30 s',
      });
      await vi.advanceTimersByTimeAsync(29_999);
      expect(host.calls.some((c) => c.cmd === 'http.cancel')).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      await failed;
      expect(host.calls.some((c) => c.cmd === 'http.cancel')).toBe(true);
    },
  );

  it('keeps the limit a call asks for, none for 0, and a cancellation a cancellation', async () => {
    vi.useFakeTimers();
    const { client } = quietHost('head');
    const outcomes: string[] = [];
    const note = (name: string) => (error: { code?: string; message?: string }) =>
      outcomes.push(`${name}: ${error.code} ${error.message}`);
    void client.get({ url: '/stall', timeoutMs: 120_000 }).catch(note('long'));
    void client.get({ url: '/stall', timeoutMs: 0 }).catch(note('endless'));
    const controller = new AbortController();
    void client.get({ url: '/stall', signal: controller.signal }).catch(note('cancelled'));
    await vi.advanceTimersByTimeAsync(10_000);
    controller.abort();
    await vi.advanceTimersByTimeAsync(100_000);
    expect(outcomes).toEqual(['cancelled: ERR_CANCELED canceled']);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(outcomes).toEqual([
      'cancelled: ERR_CANCELED canceled',
      'long: ETIMEDOUT The platform did not answer within 120 s',
    ]);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(outcomes).toHaveLength(2);
  });

  it('lets the next call through once the platform answers again', async () => {
    vi.useFakeTimers();
    const { client } = quietHost('head');
    const first = expect(client.get({ url: '/stall' })).rejects.toMatchObject({
      code: 'ETIMEDOUT',
    });
    await vi.advanceTimersByTimeAsync(30_000);
    await first;
    await expect(client.get({ url: '/answers' })).resolves.toMatchObject({ status: 200 });
  });
});
