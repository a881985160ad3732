import { describe, expect, it, vi } from 'vitest';
import {
  buildAgentCardUrl,
  foreignEndpointOrigins,
  preparePublicUrl,
  resolveAgentUrl,
  rewriteAgentCardEndpoints,
} from './endpoint';
import { agentOriginOf, createAuthorizingFetch } from './authorizingFetch';
import { chooseTransport } from './client';
import { fetchAgentCard, normalizeCardJson } from './card';

const PAGE = 'http://127.0.0.1:1420';

describe('card URL', () => {
  it.each([
    ['http://127.0.0.1:9000/agent/', 'http://127.0.0.1:9000/agent/.well-known/agent.json'],
    ['http://127.0.0.1:9000/agent?k=1', 'http://127.0.0.1:9000/agent/.well-known/agent.json?k=1'],
    ['http://127.0.0.1:9000/agent/?k=1', 'http://127.0.0.1:9000/agent//.well-known/agent.json?k=1'],
    ['  http://h/a?x=1?y=2 ', 'http://h/a/.well-known/agent.json?x=1'],
    ['/agents/x/', `${PAGE}/agents/x/.well-known/agent.json`],
    ['agents/x', `${PAGE}/agents/x/.well-known/agent.json`],
  ])('%s gives %s', (publicUrl, expected) => {
    expect(buildAgentCardUrl(publicUrl, undefined, undefined, PAGE)).toBe(expected);
  });

  it('takes a card path without its leading slash, and resolves against a given base first', () => {
    expect(buildAgentCardUrl('http://h/a', 'card.json')).toBe('http://h/a/card.json');
    expect(buildAgentCardUrl('/x', undefined, 'https://base.test/p///', PAGE)).toBe(
      'https://base.test/x/.well-known/agent.json',
    );
  });

  it('leaves a relative URL alone without a base or a page', () => {
    expect(resolveAgentUrl(' /x ')).toBe('/x');
    expect(resolveAgentUrl('')).toBe('');
  });
});

describe('public URL preparation', () => {
  const consoleBaseUrl = 'https://console.miravel.test';
  const devPage = { protocol: 'http:', hostname: 'localhost', origin: 'http://localhost:1420' };
  const hostPage = {
    protocol: 'zentrova-app:',
    hostname: 'localhost',
    origin: 'zentrova-app://localhost',
  };
  it.each([
    [
      'console URL from a dev page',
      'https://console.miravel.test/a/b?q=1#f',
      devPage,
      '/a/b?q=1#f',
    ],
    ['console origin alone', 'https://console.miravel.test', devPage, '/'],
    ['other origin', 'https://agents.other.test/a', devPage, 'https://agents.other.test/a'],
    [
      'inside the desktop host',
      ' https://console.miravel.test/a ',
      hostPage,
      'https://console.miravel.test/a',
    ],
    [
      'a loopback address is used untouched',
      ' http://127.0.0.1:9/a ',
      devPage,
      ' http://127.0.0.1:9/a ',
    ],
  ])('%s', (_name, url, page, expected) => {
    expect(preparePublicUrl(url, { consoleBaseUrl, page })).toBe(expected);
  });
});

describe('endpoint rewrite', () => {
  const options = { platformDomain: 'agents.miravel.test', pageOrigin: PAGE };
  it.each([
    ['https://x-agent.public.miravel.test/rpc', 'http://127.0.0.1:9/agent'],
    ['http://svc.internal.cluster/rpc', 'http://127.0.0.1:9/agent'],
    ['http://svc.internal.agents.miravel.test', 'http://127.0.0.1:9/agent'],
    // Another origin than the public URL's: the card alone cannot make it trusted.
    ['https://agents.example.com/rpc', 'http://127.0.0.1:9/agent'],
    ['http://localhost:9/agent', 'http://127.0.0.1:9/agent'],
    ['http://127.0.0.1:9/agent/rpc', 'http://127.0.0.1:9/agent/rpc'],
    ['not a url', 'not a url'],
  ])('card url %s becomes %s, in a 0.3 card and as a 1.0 card interface', (url, expected) => {
    const card = { url, name: 'n' };
    const result = rewriteAgentCardEndpoints(card, 'http://127.0.0.1:9/agent/', options);
    expect(result.url).toBe(expected);
    if (expected === url) expect(result).toBe(card);
    // A 1.0 card names its endpoints only in its interfaces.
    const v1 = { name: 'n', supportedInterfaces: [{ url, protocolBinding: 'JSONRPC' }] };
    const v1Result = rewriteAgentCardEndpoints(v1, 'http://127.0.0.1:9/agent/', options);
    expect(v1Result.supportedInterfaces).toEqual([{ url: expected, protocolBinding: 'JSONRPC' }]);
    expect(v1Result).not.toHaveProperty('url');
  });

  it('rewrites internal and foreign interfaces only, keeping the public query', () => {
    const card = {
      url: `${PAGE}/agents/x/rpc`,
      additionalInterfaces: [
        { url: 'http://a.internal.x/rest', transport: 'HTTP+JSON' },
        { url: `${PAGE}/agents/x/rpc`, transport: 'JSONRPC' },
      ],
      supportedInterfaces: [{ url: 'https://elsewhere.example/rpc', protocolBinding: 'JSONRPC' }],
    };
    const result = rewriteAgentCardEndpoints(card, '/agents/x?k=1', options);
    expect(result).not.toBe(card);
    expect(result.url).toBe(`${PAGE}/agents/x/rpc`);
    expect(result.additionalInterfaces).toEqual([
      { url: `${PAGE}/agents/x?k=1`, transport: 'HTTP+JSON' },
      { url: `${PAGE}/agents/x/rpc`, transport: 'JSONRPC' },
    ]);
    expect(result.supportedInterfaces).toEqual([
      { url: `${PAGE}/agents/x?k=1`, protocolBinding: 'JSONRPC' },
    ]);
    expect(card.additionalInterfaces[0]?.url).toBe('http://a.internal.x/rest');
    // Only the foreign one is named to the user; the internal host is the platform's own.
    expect(foreignEndpointOrigins(card, '/agents/x?k=1', options)).toEqual([
      'https://elsewhere.example',
    ]);
  });
});

describe('transport choice', () => {
  it.each([
    ['no preferred transport: JSON-RPC at url', { url: 'u1' }, { transport: 'JSONRPC', url: 'u1' }],
    [
      'preferred HTTP+JSON',
      { url: 'u1', preferredTransport: 'HTTP+JSON' },
      { transport: 'HTTP+JSON', url: 'u1' },
    ],
    [
      'names compare without case; a later interface replaces the endpoint',
      {
        url: 'u1',
        preferredTransport: 'jsonrpc',
        additionalInterfaces: [{ transport: 'JSONRPC', url: 'u2' }],
      },
      { transport: 'JSONRPC', url: 'u2' },
    ],
    [
      'an unoffered preferred transport falls to the additional ones in card order',
      {
        url: 'u1',
        preferredTransport: 'GRPC',
        additionalInterfaces: [
          { transport: 'GRPC', url: 'g' },
          { transport: 'http+json', url: 'u3' },
          { transport: 'JSONRPC', url: 'u4' },
        ],
      },
      { transport: 'HTTP+JSON', url: 'u3' },
    ],
  ])('%s', (_name, card, expected) => {
    expect(chooseTransport(card)).toEqual(expected);
  });

  it('names the transports when none fits', () => {
    expect(() => chooseTransport({ url: 'u', preferredTransport: 'GRPC' })).toThrow(
      'No compatible transport found: the agent offers GRPC, the app speaks JSONRPC, HTTP+JSON',
    );
  });
});

describe('authorizing fetch', () => {
  function recorder() {
    const seen: (string | null)[] = [];
    const fetchImpl = vi.fn(async (_input: RequestInfo | URL, init?: RequestInit) => {
      seen.push(new Headers(init?.headers).get('authorization'));
      return new Response('{}');
    });
    return { seen, fetchImpl };
  }

  it('adds the bearer token, keeps an existing header, and sends unchanged without a token', async () => {
    const { seen, fetchImpl } = recorder();
    let token: string | undefined = 'tok';
    const authorizing = createAuthorizingFetch(async () => token, fetchImpl, 'http://a');
    await authorizing('http://a/', { headers: { 'Content-Type': 'application/json' } });
    await authorizing('http://a/', { headers: { authorization: 'Basic x' } });
    token = undefined;
    await authorizing('http://a/');
    expect(seen).toEqual(['Bearer tok', 'Basic x', null]);
    expect(fetchImpl.mock.calls[0]?.[1]?.redirect).toBe('error');
  });

  it.each([
    ['another port', 'https://agents.example.com:8443/x'],
    ['another scheme', 'http://agents.example.com/x'],
    ['a look-alike host', 'https://agents.example.com.evil.test/x'],
    ['userinfo in front of the host', 'https://agents.example.com@evil.test/x'],
    ['a relative path', '/x'],
  ])('refuses %s before any request', async (_name, url) => {
    const { fetchImpl } = recorder();
    const authorizing = createAuthorizingFetch(
      async () => 'tok',
      fetchImpl,
      'https://agents.example.com',
    );
    await expect(authorizing(url)).rejects.toThrow(/the app (sends nothing|calls only)/);
    expect(fetchImpl).not.toHaveBeenCalled();
  });

  it.each([
    ['https://agents.example.com/a', 'https://agents.example.com'],
    ['http://127.0.0.1:9/a', 'http://127.0.0.1:9'],
    ['http://localhost:9/a', 'http://localhost:9'],
    ['http://[::1]:9/a', 'http://[::1]:9'],
  ])('lets %s be an agent address', (url, origin) => {
    expect(agentOriginOf(url)).toBe(origin);
  });

  it.each([
    ['http://agents.example.com/a', /plain http/],
    ['http://127.0.0.2/a', /plain http/],
    ['http://localhost.evil.test/a', /plain http/],
    ['zentrova-app://localhost/a', /not an http or https URL/],
    ['a b', /not a full http or https URL/],
  ])('refuses %s as an agent address', (url, text) => {
    expect(() => agentOriginOf(url)).toThrow(text);
  });
});

describe('card fetch', () => {
  const respond = (table: Record<string, () => Response>) =>
    vi.fn(async (input: RequestInfo | URL) => {
      const url = String(input);
      return table[url]?.() ?? new Response('missing', { status: 404 });
    });

  it('falls back to the 1.0 card path when the 0.3 path answers 404', async () => {
    const fetchImpl = respond({
      'http://a.test/x/.well-known/agent-card.json': () =>
        Response.json({ supportedInterfaces: [{ url: 'u', protocolBinding: 'JSONRPC' }] }),
    });
    const card = await fetchAgentCard({ publicUrl: 'http://a.test/x' }, fetchImpl);
    expect(card.supportedInterfaces).toBeDefined();
  });

  it.each([
    [
      '404 on both paths',
      {},
      'The agent card request to http://a.test/x/.well-known/agent.json failed with status 404',
    ],
    [
      'a server error',
      { 'http://a.test/x/.well-known/agent.json': () => new Response('x', { status: 500 }) },
      'The agent card request to http://a.test/x/.well-known/agent.json failed with status 500',
    ],
    [
      'an HTML page',
      { 'http://a.test/x/.well-known/agent.json': () => new Response('<!doctype html><p>hi') },
      'The agent card at http://a.test/x/.well-known/agent.json is not JSON (it starts with "<!doctype html><p>hi")',
    ],
  ])('%s fails with a text naming the URL', async (_name, table, text) => {
    await expect(fetchAgentCard({ publicUrl: 'http://a.test/x' }, respond(table))).rejects.toThrow(
      text,
    );
  });

  it('reads a card in proto field names', () => {
    expect(
      normalizeCardJson({
        url: 'u',
        preferred_transport: 'HTTP+JSON',
        additional_interfaces: [{ url: 'v', transport: 'JSONRPC' }],
        supports_authenticated_extended_card: true,
        capabilities: { streaming: true, push_notifications: false },
      }),
    ).toEqual({
      url: 'u',
      preferredTransport: 'HTTP+JSON',
      additionalInterfaces: [{ url: 'v', transport: 'JSONRPC' }],
      supportsAuthenticatedExtendedCard: true,
      capabilities: { streaming: true, pushNotifications: false },
    });
  });
});
