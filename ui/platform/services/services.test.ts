// @vitest-environment node
// The platform runs in this process and is reached with Node's own fetch, as the desktop host's
// HTTP facility would reach it (no browser CORS in between).
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RunningPlatform } from '../../../localplatform/src/server';
import {
  signIn as signInDemoUser,
  startTestPlatform,
} from '../../../localplatform/src/test-support';
import { activeAgentStatuses } from '../records/enums';
import { buildAgentCreationBody } from '../records/agentCreation';
import { createFetchTransport } from '../rest/browser-transport';
import { RestClientFactory, RestClientError, serializeParams } from '../rest';
import { createPlatformServices, type PlatformServices } from '.';
import { HOME_PAGE_NOT_AN_OBJECT, HOME_PAGE_WITHOUT_PROJECT } from './homePage';

interface SentRequest {
  method: string;
  path: string;
  query: string;
  body: string | undefined;
  contentType: string | undefined;
}

/** The program's three clients on a given console base, recording what goes out. */
function servicesFor(
  consoleBase: string,
  token: () => string,
  sent: SentRequest[],
): PlatformServices {
  const recordingFetch: typeof fetch = async (input, init) => {
    const url = new URL(String(input));
    const headers = new Headers(init?.headers);
    sent.push({
      method: init?.method ?? 'GET',
      path: url.pathname,
      query: url.search.replace(/^\?/, ''),
      body: typeof init?.body === 'string' ? init.body : undefined,
      contentType: headers.get('content-type') ?? undefined,
    });
    return fetch(input, init);
  };
  const factory = new RestClientFactory({
    authorization: { getToken: token, refreshToken: token },
    paramsSerializer: serializeParams,
  });
  factory.setCustomConfig({ adapter: createFetchTransport(recordingFetch) });
  return createPlatformServices({
    consoleClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/bff-console/v1` }),
    agentsClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/ai-agents/v1` }),
    secretsClient: factory.createInstance({ baseURL: `${consoleBase}/u-api/scsm/v2` }),
  });
}

// Each test signs in anew over real HTTP; give a busy machine room.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const AGENTS = '/u-api/ai-agents/v1/proj-demo';
let platform: RunningPlatform;
let services: PlatformServices;
let sent: SentRequest[];
let token = '';
const signIn = async () => {
  token = (await signInDemoUser(platform)).access_token;
};

beforeAll(async () => {
  platform = await startTestPlatform();
  sent = [];
  services = servicesFor(platform.baseUrl, () => token, sent);
});

afterAll(async () => {
  await platform?.close();
});

// A reset also ends every sign-in, so each test signs in anew.
beforeEach(async () => {
  platform.reset();
  await signIn();
  sent.length = 0;
});

describe('home page', () => {
  it('should read the project from the console home page', async () => {
    await expect(services.getHomePage()).resolves.toEqual({
      lastProjectId: 'proj-demo',
      lastCustomerId: 'cust-demo',
      lastPlatform: 'miravel-local',
    });
    expect(sent).toMatchObject([
      { method: 'GET', path: '/u-api/bff-console/v1/me/home-page', query: '' },
    ]);
  });

  describe('from a console that answers something else', () => {
    let stub: Server;
    let answer: { type: string; body: string };
    let stubServices: PlatformServices;

    beforeAll(async () => {
      stub = createServer((_req, res) => {
        res.writeHead(200, { 'content-type': answer.type }).end(answer.body);
      });
      await new Promise<void>((resolve) => stub.listen(0, '127.0.0.1', resolve));
      const { port } = stub.address() as AddressInfo;
      stubServices = servicesFor(`http://127.0.0.1:${port}`, () => 'token', []);
    });
    afterAll(() => new Promise<void>((resolve) => stub.close(() => resolve())));

    it.each([
      {
        name: 'a list',
        type: 'application/json',
        body: '[{"last_project_id":"p1"}]',
        message: HOME_PAGE_NOT_AN_OBJECT,
      },
      {
        name: 'a web page',
        type: 'text/html',
        body: '<!doctype html><title>app</title>',
        message: HOME_PAGE_NOT_AN_OBJECT,
      },
      {
        name: 'an object without a project',
        type: 'application/json',
        body: '{"last_customer_id":"c"}',
        message: HOME_PAGE_WITHOUT_PROJECT,
      },
      {
        name: 'a blank project',
        type: 'application/json',
        body: '{"lastProjectId":"   "}',
        message: HOME_PAGE_WITHOUT_PROJECT,
      },
    ])('should fail on $name', async ({ type, body, message }) => {
      answer = { type, body };
      const error = await stubServices.getHomePage().catch((failure: Error) => failure);
      expect(error).toBeInstanceOf(Error);
      expect((error as Error).message.startsWith(message)).toBe(true);
    });

    it('should trim a snake-case project id', async () => {
      answer = { type: 'application/json', body: '{"last_project_id":"  p1  "}' };
      await expect(stubServices.getHomePage()).resolves.toEqual({
        lastProjectId: 'p1',
        lastCustomerId: '',
        lastPlatform: '',
      });
    });
  });
});

describe('agents and catalog', () => {
  it('should list the active agents with six statuses parameters in order and an empty search', async () => {
    const page = await services.getAgents('proj-demo', {
      offset: 0,
      limit: 12,
      search: '',
      statuses: activeAgentStatuses,
    });
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ method: 'GET', path: `${AGENTS}/agents` });
    expect(sent[0]?.query).toBe(
      'offset=0&limit=12&search=' +
        '&statuses=AGENT_STATUS_RUNNING&statuses=AGENT_STATUS_COOLED&statuses=AGENT_STATUS_ON_CREATION' +
        '&statuses=AGENT_STATUS_ON_LAUNCHING&statuses=AGENT_STATUS_RESOURCE_ALLOCATION&statuses=AGENT_STATUS_PULLING',
    );
    expect(page.data).toHaveLength(12);
    expect(page.total).toBeGreaterThan(12);
    expect(page.data.every((agent) => activeAgentStatuses.includes(agent.status!))).toBe(true);
  });

  it('should leave out an absent search text', async () => {
    await services.getAgents('proj-demo', { offset: 12, limit: 5 });
    expect(sent[0]?.query).toBe('offset=12&limit=5');
  });

  it('should read one agent with its address and MCP servers', async () => {
    const { agent } = await services.getAgent('proj-demo', 'agent-assistant');
    expect(sent[0]).toMatchObject({
      method: 'GET',
      path: `${AGENTS}/agents/agent-assistant`,
      query: '',
    });
    expect(agent).toMatchObject({
      id: 'agent-assistant',
      publicUrl: `${platform.baseUrl}/agents/assistant`,
    });
    expect(Array.isArray(agent?.mcpServers)).toBe(true);
  });

  it('should send the catalog search name empty when there is no search text', async () => {
    const page = await services.getCatalogAgents('proj-demo', { offset: 0, limit: 12 });
    expect(sent[0]).toMatchObject({
      path: `${AGENTS}/marketplace/agents`,
      query: 'offset=0&limit=12&name=',
    });
    expect(page.data.length).toBeGreaterThan(0);
  });

  it('should launch a catalog agent, read it and delete it, resolving with the given record', async () => {
    const { data } = await services.getCatalogAgents('proj-demo', { offset: 0, limit: 50 });
    const withServers = [];
    for (const item of data) {
      const entry = await services.getCatalogAgent('proj-demo', item.id!);
      if (entry && entry.mcpServers.length > 0) withServers.push(entry);
    }
    const entry = withServers[0]!;
    expect(sent.map((request) => `${request.method} ${request.path}`)).toContain(
      `GET ${AGENTS}/marketplace/agents/${entry.id}`,
    );

    const server = entry.mcpServers[0]!;
    const [secret] = await services.getSecrets('proj-demo');
    // Every variable gets its default (or a value), every secret variable the first secret.
    const fill = (spec: typeof entry.environmentOptions) => ({
      rawEnvs: Object.fromEntries(
        Object.entries(spec.rawEnvs).map(([name, variable]) => [
          name,
          variable.defaultValue || 'value',
        ]),
      ),
      secretEnvs: Object.fromEntries(
        Object.keys(spec.secretEnvs).map((name) => [
          name,
          { id: secret!.id, version: secret!.primary!.id! },
        ]),
      ),
    });
    const serverEnvs = Object.fromEntries(
      entry.mcpServers.map((item) => [item.id, fill(item.environmentOptions)]),
    );
    const all = [fill(entry.environmentOptions), ...Object.values(serverEnvs)];
    const body = buildAgentCreationBody({
      predefinedAgent: entry,
      projectId: 'proj-demo',
      env: {
        rawEnvs: Object.assign({}, ...all.map((env) => env.rawEnvs)),
        secretEnvs: Object.assign({}, ...all.map((env) => env.secretEnvs)),
      },
      mcpServerEnvs: serverEnvs,
    });
    sent.length = 0;
    const created = await services.createAgent('proj-demo', body);
    expect(sent[0]).toMatchObject({
      method: 'POST',
      path: `${AGENTS}/agents`,
      contentType: 'application/json',
    });
    expect(JSON.parse(sent[0]!.body!)).toEqual(body);
    expect(body.mcpServerCatalogRequests[0]).toMatchObject({
      projectId: 'proj-demo',
      imageSource: { marketplaceMcpServerId: server.id },
      environmentOptions: serverEnvs[server.id],
      allowedTools: server.tools.map((tool) => tool.name ?? ''),
    });
    expect(created.agentId).toEqual(expect.any(String));

    const { agent } = await services.getAgent('proj-demo', created.agentId!);
    expect(agent?.id).toBe(created.agentId);

    const record = { id: created.agentId!, name: 'kept as given' };
    sent.length = 0;
    await expect(services.deleteAgent('proj-demo', record)).resolves.toBe(record);
    expect(sent[0]).toMatchObject({
      method: 'DELETE',
      path: `${AGENTS}/agents/${created.agentId}`,
    });
  });

  it('should read an MCP server of an agent', async () => {
    const { data } = await services.getAgents('proj-demo', { offset: 0, limit: 50 });
    const agents = await Promise.all(data.map((item) => services.getAgent('proj-demo', item.id!)));
    const server = agents.flatMap((answer) => answer.agent?.mcpServers ?? [])[0]!;
    sent.length = 0;
    const { mcpServer } = await services.getMcpServer('proj-demo', server.mcpServerId!);
    expect(sent[0]).toMatchObject({
      method: 'GET',
      path: `${AGENTS}/mcpServers/${server.mcpServerId}`,
    });
    expect(mcpServer?.name).toBe(server.name);
  });

  it('should list secrets from the secret store with the trailing slash and depth -1', async () => {
    const secrets = await services.getSecrets('proj-demo');
    expect(sent).toMatchObject([
      { method: 'GET', path: '/u-api/scsm/v2/secret/', query: 'projectId=proj-demo&depth=-1' },
    ]);
    expect(secrets.length).toBeGreaterThan(0);
    expect(secrets[0]).toMatchObject({
      id: expect.any(String),
      primary: { id: expect.any(String) },
    });
  });

  it('should pass a platform failure on as a RestClientError', async () => {
    const error = await services
      .getAgent('proj-demo', 'no-such-agent')
      .catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(RestClientError);
    expect(error).toMatchObject({ status: 404, code: '404' });
  });
});

describe('sessions', () => {
  it('should page the sessions of one agent and search over all of them', async () => {
    const page = await services.searchSessions('proj-demo', {
      offset: 0,
      limit: 10,
      agentId: 'agent-assistant',
    });
    expect(sent[0]).toMatchObject({
      path: `${AGENTS}/zentrova/sessions`,
      query: 'offset=0&limit=10&agentId=agent-assistant',
    });
    expect(page.items.every((session) => session.agentId === 'agent-assistant')).toBe(true);
    const all = await services.searchSessions('proj-demo', { offset: 0, limit: 100 });
    expect(all.total).toBeGreaterThanOrEqual(page.total);
  });

  it('should create, read, rename, register tasks with, regenerate and delete a session', async () => {
    const created = await services.createSession('proj-demo', {
      name: 'Первый вопрос',
      description: '',
      agentId: 'agent-assistant',
      logoUri: '',
    });
    expect(sent[0]).toMatchObject({ method: 'POST', path: `${AGENTS}/zentrova/sessions` });
    expect(JSON.parse(sent[0]!.body!)).toEqual({
      name: 'Первый вопрос',
      description: '',
      agentId: 'agent-assistant',
      logoUri: '',
    });
    const id = created.session!.id!;

    await expect(services.addSessionTask('proj-demo', id, 'task-1')).resolves.toBeUndefined();
    expect(sent.at(-1)).toMatchObject({
      method: 'POST',
      path: `${AGENTS}/zentrova/sessions/${id}/tasks`,
      body: '{"taskId":"task-1"}',
    });

    await services.regenerateSessionTask('proj-demo', id, 'task-1');
    expect(sent.at(-1)).toMatchObject({
      method: 'POST',
      path: `${AGENTS}/zentrova/sessions/${id}/tasks/task-1/regenerate`,
      body: '{}',
      contentType: 'application/json',
    });

    await services.updateSession('proj-demo', id, {
      name: 'Новое имя',
      description: '',
      logoUri: '',
      isArchived: false,
    });
    expect(sent.at(-1)).toMatchObject({
      method: 'PATCH',
      path: `${AGENTS}/zentrova/sessions/${id}`,
    });
    expect(JSON.parse(sent.at(-1)!.body!)).toEqual({
      name: 'Новое имя',
      description: '',
      logoUri: '',
      isArchived: false,
    });

    const { session } = await services.getSession('proj-demo', id);
    expect(session).toMatchObject({ id, name: 'Новое имя', agentId: 'agent-assistant' });

    await expect(services.deleteSession('proj-demo', id)).resolves.toBeUndefined();
    expect(sent.at(-1)).toMatchObject({
      method: 'DELETE',
      path: `${AGENTS}/zentrova/sessions/${id}`,
    });
  });
});

describe('project id check', () => {
  const calls: Array<[string, (projectId: string) => Promise<unknown>]> = [
    ['getAgents', (p) => services.getAgents(p, { offset: 0, limit: 1 })],
    ['getAgent', (p) => services.getAgent(p, 'a')],
    ['createAgent', (p) => services.createAgent(p, {} as never)],
    ['deleteAgent', (p) => services.deleteAgent(p, { id: 'a' })],
    ['getCatalogAgents', (p) => services.getCatalogAgents(p, {})],
    ['getCatalogAgent', (p) => services.getCatalogAgent(p, 'c')],
    ['getMcpServer', (p) => services.getMcpServer(p, 'm')],
    ['getSecrets', (p) => services.getSecrets(p)],
    ['searchSessions', (p) => services.searchSessions(p, {})],
    [
      'createSession',
      (p) => services.createSession(p, { name: '', description: '', agentId: 'a', logoUri: '' }),
    ],
    ['getSession', (p) => services.getSession(p, 's')],
    [
      'updateSession',
      (p) =>
        services.updateSession(p, 's', {
          name: '',
          description: '',
          logoUri: '',
          isArchived: false,
        }),
    ],
    ['deleteSession', (p) => services.deleteSession(p, 's')],
    ['addSessionTask', (p) => services.addSessionTask(p, 's', 't')],
    ['regenerateSessionTask', (p) => services.regenerateSessionTask(p, 's', 't')],
  ];

  it.each(calls)(
    'should reject %s with a blank or "undefined" project id and send nothing',
    async (name, call) => {
      for (const projectId of ['', '   ', 'undefined', ' undefined ']) {
        await expect(call(projectId)).rejects.toThrow(`${name}: пустой projectId.`);
      }
      expect(sent).toEqual([]);
    },
  );
});

describe('ids inside platform paths', () => {
  it('refuses a task id an agent chose to climb out of the session, and sends nothing', async () => {
    const created = await services.createSession('proj-demo', {
      name: 'Вопрос',
      description: '',
      agentId: 'agent-assistant',
      logoUri: '',
    });
    const id = created.session!.id!;
    sent.length = 0;
    // Unencoded, this would be a POST to the platform's /reset.
    await expect(
      services.regenerateSessionTask('proj-demo', id, '../../../../../../../../reset?x='),
    ).rejects.toThrow(
      'regenerateSessionTask: the task id "../../../../../../../../reset?x=" cannot be part of a request address',
    );
    expect(sent).toEqual([]);
    await expect(services.getSession('proj-demo', id)).resolves.toMatchObject({
      session: { id },
    });
  });

  const operations: Array<[string, (id: string) => Promise<unknown>]> = [
    ['getAgent', (id) => services.getAgent('proj-demo', id)],
    ['deleteAgent', (id) => services.deleteAgent('proj-demo', { id })],
    ['getCatalogAgent', (id) => services.getCatalogAgent('proj-demo', id)],
    ['getMcpServer', (id) => services.getMcpServer('proj-demo', id)],
    ['getSession', (id) => services.getSession('proj-demo', id)],
    [
      'updateSession',
      (id) =>
        services.updateSession('proj-demo', id, {
          name: 'x',
          description: '',
          logoUri: '',
          isArchived: false,
        }),
    ],
    ['deleteSession', (id) => services.deleteSession('proj-demo', id)],
    ['addSessionTask', (id) => services.addSessionTask('proj-demo', id, 't')],
    ['regenerateSessionTask', (id) => services.regenerateSessionTask('proj-demo', 's', id)],
    ['searchSessions', (id) => services.searchSessions(id, {})],
  ];
  const unsafe = ['a/b', 'a\\b', 'a?b=1', 'a#b', '..', '.', '', '%2e%2e/x'];

  it.each(operations)('%s refuses ids that are not one path segment', async (name, call) => {
    for (const id of unsafe) {
      await expect(call(id), JSON.stringify(id)).rejects.toThrow(
        new RegExp(`^${name}: (the .* cannot be part of a request address|пустой projectId)`),
      );
    }
    expect(sent).toEqual([]);
  });

  it('percent-encodes the other ids as one segment', async () => {
    await services.getSession('proj-demo', 'a b%…').catch(() => undefined);
    await services.regenerateSessionTask('proj-demo', 's;1', '..a').catch(() => undefined);
    expect(sent.map((request) => request.path)).toEqual([
      `${AGENTS}/zentrova/sessions/a%20b%25%E2%80%A6`,
      `${AGENTS}/zentrova/sessions/s%3B1/tasks/..a/regenerate`,
    ]);
  });
});
