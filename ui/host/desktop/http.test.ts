import { describe, expect, it } from 'vitest';
import { base64ToBytes, bytesToBase64 } from '../../encoding/base64';
import { browserHost, createFakeHost, hostFailure } from '../testing/fake-host';

/** A host whose requests answer from a table: body split into chunks of `chunk` bytes. */
function fakeHttpHost(
  routes: Record<string, { status?: number; body?: string; headers?: [string, string][] }>,
  chunk = 4,
) {
  const open = new Map<string, Uint8Array>();
  const cancelled = new Set<string>();
  const host = createFakeHost({
    'http.fetch': (args) => {
      const id = args.requestId as string;
      if (cancelled.has(id)) throw hostFailure('cancelled', 'Request cancelled');
      const route = routes[args.url as string];
      if (!route)
        throw new Error(`HTTP request to ${String(args.url)} failed: Could not resolve host`);
      open.set(id, new TextEncoder().encode(route.body ?? ''));
      return {
        status: route.status ?? 200,
        statusText: 'OK',
        url: args.url,
        headers: route.headers ?? [['content-type', 'text/plain']],
      };
    },
    'http.read_body': (args) => {
      const id = args.requestId as string;
      if (cancelled.has(id)) throw hostFailure('cancelled', 'Request cancelled');
      const rest = open.get(id);
      if (!rest) throw new Error('No HTTP response body is open');
      if (rest.length === 0) {
        open.delete(id);
        return { done: true };
      }
      open.set(id, rest.subarray(chunk));
      return { done: false, data: bytesToBase64(rest.subarray(0, chunk)) };
    },
    'http.cancel': (args) => {
      cancelled.add(args.requestId as string);
      return null;
    },
  });
  return Object.assign(host, { http: host.host.http! });
}

describe('hostFetch', () => {
  it('sends the request with a Base64 body and reads the whole body in chunks', async () => {
    const host = fakeHttpHost({ 'https://api.test/x': { body: 'hello, world' } });
    const response = await host.http.fetch({
      url: 'https://api.test/x',
      method: 'POST',
      headers: [['Content-Type', 'application/json']],
      body: '{"a":"ж"}',
      connectTimeoutMs: 1000,
      maxRedirections: 3,
    });
    expect(new TextDecoder().decode(response.body)).toBe('hello, world');
    expect(response).toMatchObject({ status: 200, statusText: 'OK', url: 'https://api.test/x' });
    const fetchCall = host.calls.find((c) => c.cmd === 'http.fetch')!;
    expect(fetchCall.args).toMatchObject({
      method: 'POST',
      headers: [['Content-Type', 'application/json']],
      connectTimeoutMs: 1000,
      maxRedirections: 3,
    });
    expect(new TextDecoder().decode(base64ToBytes(fetchCall.args.body as string))).toBe(
      '{"a":"ж"}',
    );
    // 12 bytes in 4-byte chunks, then the end.
    expect(host.calls.filter((c) => c.cmd === 'http.read_body')).toHaveLength(4);
  });

  it('passes a host failure through with its text', async () => {
    const host = fakeHttpHost({});
    await expect(host.http.fetch({ url: 'https://nowhere.test/' })).rejects.toThrow(
      'Could not resolve host',
    );
  });

  it('does not start an already aborted request', async () => {
    const host = fakeHttpHost({ 'https://api.test/x': {} });
    const controller = new AbortController();
    controller.abort();
    await expect(
      host.http.fetch({ url: 'https://api.test/x', signal: controller.signal }),
    ).rejects.toMatchObject({
      name: 'AbortError',
      message: 'Request cancelled',
    });
    expect(host.calls).toHaveLength(0);
  });

  it('cancels the transfer in the host when aborted during the body', async () => {
    const host = fakeHttpHost({ 'https://api.test/x': { body: 'a long body' } });
    const controller = new AbortController();
    const stream = await host.http.start({ url: 'https://api.test/x', signal: controller.signal });
    expect(await stream.readChunk()).not.toBeNull();
    controller.abort();
    await expect(stream.readChunk()).rejects.toMatchObject({ name: 'AbortError' });
    expect(
      host.calls.some((c) => c.cmd === 'http.cancel' && c.args.requestId === stream.requestId),
    ).toBe(true);
  });

  it('is unavailable outside the desktop host', async () => {
    // The page's own fetch is used there.
    expect(browserHost().http).toBeUndefined();
  });
});

describe('hostFetchAsResponse', () => {
  it('answers with a standard Response whose body streams from the host', async () => {
    const host = fakeHttpHost({
      'https://api.test/json': {
        status: 201,
        body: '{"ok":true}',
        headers: [
          ['content-type', 'application/json'],
          ['x-multi', 'a'],
          ['x-multi', 'b'],
        ],
      },
    });
    const response = await host.http.fetchAsResponse('https://api.test/json', {
      method: 'GET',
      headers: [],
    });
    expect(response.status).toBe(201);
    expect(response.url).toBe('https://api.test/json');
    expect(response.headers.get('x-multi')).toBe('a, b');
    expect(await response.json()).toEqual({ ok: true });
  });

  it('turns form bodies into bytes with their generated content type', async () => {
    const host = fakeHttpHost({ 'https://api.test/form': {} });
    await host.http.fetchAsResponse('https://api.test/form', {
      method: 'POST',
      headers: [],
      body: new URLSearchParams({ a: '1', b: 'x y' }),
    });
    const args = host.calls.find((c) => c.cmd === 'http.fetch')!.args;
    expect(new TextDecoder().decode(base64ToBytes(args.body as string))).toBe('a=1&b=x+y');
    expect(args.headers).toContainEqual([
      'Content-Type',
      'application/x-www-form-urlencoded;charset=UTF-8',
    ]);
  });

  it('gives null-body statuses no body', async () => {
    const host = fakeHttpHost({ 'https://api.test/none': { status: 204 } });
    const response = await host.http.fetchAsResponse('https://api.test/none', {
      method: 'DELETE',
      headers: [],
    });
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
  });
});

describe('answers a page cannot hold', () => {
  /** The host's open transfers per window, as it counts them: started and not yet read to the
   * end, failed or cancelled; one more than the limit is refused. */
  const TRANSFER_LIMIT = 64;

  function budgetedHost(head: (url: string) => Record<string, unknown>) {
    const open = new Set<string>();
    const host = createFakeHost({
      'http.fetch': (args) => {
        if (open.size >= TRANSFER_LIMIT)
          throw new Error(`Too many HTTP requests are open in this window (the limit is 64)`);
        open.add(args.requestId as string);
        return {
          url: args.url,
          headers: [],
          statusText: '',
          status: 200,
          ...head(args.url as string),
        };
      },
      'http.read_body': (args) => {
        open.delete(args.requestId as string);
        return { done: true };
      },
      'http.cancel': (args) => {
        open.delete(args.requestId as string);
        return null;
      },
    });
    return { host, http: host.host.http!, open };
  }

  const unrepresentable: [string, Record<string, unknown>, string][] = [
    ['a status above 599', { status: 600 }, 'its status 600 is not one of 200–599'],
    ['a status of 999', { status: 999 }, 'its status 999 is not one of 200–599'],
    ['a status below 200', { status: 199 }, 'its status 199 is not one of 200–599'],
    ['an interim status', { status: 101 }, 'its status 101 is not one of 200–599'],
    ['a reason phrase beyond Latin-1', { statusText: 'OK €' }, 'its reason phrase "OK €"'],
    ['a reason phrase with a control character', { statusText: 'O\u0001K' }, 'its reason phrase'],
    ['a header value beyond Latin-1', { headers: [['x-price', '5 €']] }, 'its header x-price'],
    ['a header value with a lone LF', { headers: [['x-a', 'a\nb']] }, 'its header x-a'],
    ['a header value with a CR', { headers: [['x-a', 'a\rb']] }, 'its header x-a'],
    ['a header value with a NUL', { headers: [['x-a', 'a\u0000b']] }, 'its header x-a'],
    ['a header name with a space', { headers: [['bad name', 'v']] }, 'its header name "bad name"'],
    ['an empty header name', { headers: [['', 'v']] }, 'its header name ""'],
    ['a header name beyond ASCII', { headers: [['naïve', 'v']] }, 'its header name "naïve"'],
  ];

  it.each(unrepresentable)(
    'rejects %s in words and ends its transfer in the host',
    async (_name, head, says) => {
      const { host, http, open } = budgetedHost(() => head);
      const answer = http.fetchAsResponse('https://api.test/odd', { method: 'GET', headers: [] });
      await expect(answer).rejects.toThrow(
        `The answer from https://api.test/odd cannot be read: ${says}`,
      );
      expect(host.calls.map((call) => call.cmd)).toEqual(['http.fetch', 'http.cancel']);
      expect(open.size).toBe(0);
    },
  );

  it('keeps what a page can hold, bytes above ASCII as Latin-1 characters included', async () => {
    const { http, open } = budgetedHost(() => ({
      status: 599,
      statusText: 'Caf\u00e9\tOK',
      headers: [
        ['x-name', 'caf\u00c3\u00a9'],
        ["!#$%&'*+-.^_`|~09az", ''],
      ],
    }));
    const response = await http.fetchAsResponse('https://api.test/ok', {
      method: 'GET',
      headers: [],
    });
    expect(response.status).toBe(599);
    expect(response.statusText).toBe('Caf\u00e9\tOK');
    expect(response.headers.get('x-name')).toBe('caf\u00c3\u00a9');
    expect(await response.text()).toBe('');
    expect(open.size).toBe(0);
  });

  it('leaves the window its whole transfer budget after 100 such answers', async () => {
    let served = 0;
    let odd = true;
    const { http, open } = budgetedHost(() =>
      odd ? unrepresentable[served++ % unrepresentable.length]![1] : { status: 200 },
    );
    for (let i = 0; i < 100; i++) {
      await expect(
        http.fetchAsResponse(`https://api.test/odd/${i}`, { method: 'GET', headers: [] }),
      ).rejects.toThrow('cannot be read');
    }
    expect(open.size).toBe(0);
    // Every place is still free: as many transfers as the host allows open at once all start.
    odd = false;
    const held = await Promise.all(
      Array.from({ length: TRANSFER_LIMIT }, (_, i) =>
        http.start({ url: `https://api.test/ok/${i}` }),
      ),
    );
    expect(open.size).toBe(TRANSFER_LIMIT);
    await Promise.all(held.map((stream) => stream.cancel()));
  });
});
