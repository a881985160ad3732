import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  ClientFactory,
  DefaultAgentCardResolver,
  JsonRpcTransportFactory,
  RestTransportFactory,
} from '@a2a-js/sdk/client';
import { DEMO_AGENTS, INTERNAL_AGENT_BASE_URL, type TransportName } from './catalog';
import {
  authorizedFetch,
  collect,
  describeEvent,
  fetchLegacyCard,
  legacyClient,
  rawJsonRpc,
  startAgentsServer,
  userMessage,
  type AgentsServer,
} from './testing';

let server: AgentsServer;
beforeAll(async () => {
  server = await startAgentsServer();
});
afterAll(async () => {
  await server.close();
});

const agentUrl = (slug: string) => `${server.origin}/agents/${slug}`;

describe('the 0.3 card at /.well-known/agent.json', () => {
  it('is missing for the agent that speaks only 1.0, whose 1.0 card lists only 1.0 interfaces', async () => {
    const legacy = await authorizedFetch(`${agentUrl('a2a-v1')}/.well-known/agent.json`);
    expect(legacy.status).toBe(404);
    const card = (await (
      await authorizedFetch(`${agentUrl('a2a-v1')}/.well-known/agent-card.json`)
    ).json()) as { supportedInterfaces: { protocolVersion: string; protocolBinding: string }[] };
    expect(
      card.supportedInterfaces.map((i) => `${i.protocolBinding} ${i.protocolVersion}`),
    ).toEqual(['JSONRPC 1.0', 'HTTP+JSON 1.0']);
  });

  it.each(DEMO_AGENTS.filter((agent) => !agent.onlyV1))(
    '$slug advertises its endpoint, transports and capabilities',
    async (agent) => {
      const card = await fetchLegacyCard(agentUrl(agent.slug));
      const endpoint =
        agent.slug === 'internal-host' ? INTERNAL_AGENT_BASE_URL : agentUrl(agent.slug);
      const other = agent.slug === 'rest-agent' ? 'JSONRPC' : 'HTTP+JSON';
      expect(card).toMatchObject({
        protocolVersion: '0.3.0',
        name: agent.name,
        url: endpoint,
        preferredTransport: agent.slug === 'rest-agent' ? 'HTTP+JSON' : 'JSONRPC',
        additionalInterfaces: [
          { url: endpoint, transport: card.preferredTransport },
          { url: endpoint, transport: other },
        ],
        capabilities: { streaming: agent.slug !== 'blocking' },
        supportsAuthenticatedExtendedCard: agent.slug === 'extended-card',
        securitySchemes: { bearer: { type: 'http', scheme: 'bearer' } },
      });
      // A plain 0.3 card: a client that reads 1.0 interfaces first must not bypass `url`.
      expect(card).not.toHaveProperty('supportedInterfaces');
    },
  );

  it('the internal-host card names a host under ".internal." of the platform domain, nothing public', async () => {
    const card = (await fetchLegacyCard(agentUrl('internal-host'))) as {
      url: string;
      additionalInterfaces: { url: string }[];
    };
    for (const url of [card.url, ...card.additionalInterfaces.map((i) => i.url)]) {
      const host = new URL(url).hostname;
      expect(host).toBe('internal-host.internal.agents.local.miravel.test');
      expect(host.endsWith('.internal.agents.local.miravel.test')).toBe(true);
      expect(url).not.toContain(server.origin);
    }
  });
});

describe('the SDK card at /.well-known/agent-card.json', () => {
  it('is the 1.0 card when asked with "A2A-Version: 1.0" and lists 0.3 and 1.0 interfaces', async () => {
    const response = await authorizedFetch(
      `${agentUrl('rest-agent')}/.well-known/agent-card.json`,
      {
        headers: { 'A2A-Version': '1.0' },
      },
    );
    const card = (await response.json()) as { supportedInterfaces: Record<string, string>[] };
    expect(
      card.supportedInterfaces.map((i) => `${i.protocolBinding} ${i.protocolVersion}`),
    ).toEqual(['HTTP+JSON 0.3', 'JSONRPC 0.3', 'HTTP+JSON 1.0', 'JSONRPC 1.0']);
    expect(card.supportedInterfaces.every((i) => i.url === agentUrl('rest-agent'))).toBe(true);
  });

  it.each<TransportName>(['JSONRPC', 'HTTP+JSON'])(
    'serves a 1.0 client over %s too',
    async (transport) => {
      const factory = new ClientFactory({
        transports: [
          new JsonRpcTransportFactory({ fetchImpl: authorizedFetch }),
          new RestTransportFactory({ fetchImpl: authorizedFetch }),
        ],
        preferredTransports: [transport],
        cardResolver: new DefaultAgentCardResolver({ fetchImpl: authorizedFetch }),
      });
      const client = await factory.createFromUrl(`${agentUrl('failing')}/`);
      expect(client.protocolVersion).toBe('1.0');
      const events = await collect(client.sendMessageStream(userMessage('x')));
      expect(events.map(describeEvent)).toEqual([
        'task submitted',
        'working: thought "Подключаюсь к сервису отчётов."',
        'failed: answer "Сервис отчётов недоступен (HTTP 503). Попробуйте позже."',
      ]);
    },
  );
});

describe('the authenticated extended card', () => {
  it('"agent/getAuthenticatedExtendedCard" adds the extended skill', async () => {
    const { bodies } = await rawJsonRpc(
      agentUrl('extended-card'),
      'agent/getAuthenticatedExtendedCard',
      {},
    );
    const card = (bodies[0] as { result: { skills: { id: string }[]; description: string } })
      .result;
    expect(card.skills.map((s) => s.id)).toEqual(['extended-card', 'extended-report']);
    expect(card.description).toContain('Расширенная карточка');

    const publicCard = (await fetchLegacyCard(agentUrl('extended-card'))) as {
      skills: { id: string }[];
    };
    expect(publicCard.skills.map((s) => s.id)).toEqual(['extended-card']);
  });

  it.each<TransportName>(['JSONRPC', 'HTTP+JSON'])(
    'the client card query returns it over %s',
    async (transport) => {
      const client = await legacyClient(agentUrl('extended-card'), transport);
      const card = await client.getAgentCard();
      expect(card.skills.map((s) => s.name)).toEqual([
        'Агент с расширенной карточкой',
        'Расширенный отчёт',
      ]);
      expect(card.capabilities?.streaming).toBe(true);
    },
  );

  it('an agent without one refuses the call', async () => {
    const { bodies } = await rawJsonRpc(
      agentUrl('assistant'),
      'agent/getAuthenticatedExtendedCard',
      {},
    );
    expect(bodies[0]).toMatchObject({
      error: { message: expect.stringContaining('extended card') },
    });
  });

  it('needs the bearer token like every other call', async () => {
    const { status } = await rawJsonRpc(
      agentUrl('extended-card'),
      'agent/getAuthenticatedExtendedCard',
      {},
      {},
    );
    expect(status).toBe(401);
  });
});
