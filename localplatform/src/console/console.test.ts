import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { RunningPlatform } from '../server';
import { signIn, startTestPlatform } from '../test-support';

const AGENTS = '/u-api/ai-agents/v1/proj-demo';
const ACTIVE = [
  'AGENT_STATUS_RUNNING',
  'AGENT_STATUS_COOLED',
  'AGENT_STATUS_ON_CREATION',
  'AGENT_STATUS_ON_LAUNCHING',
  'AGENT_STATUS_RESOURCE_ALLOCATION',
  'AGENT_STATUS_PULLING',
];

let platform: RunningPlatform;
let token: string;
let clock = Date.now();

beforeAll(async () => {
  platform = await startTestPlatform({ now: () => clock });
  token = (await signIn(platform)).access_token;
});
afterAll(() => platform.close());
beforeEach(() => platform.reset());

type Json = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any

async function api(
  method: string,
  path: string,
  body?: unknown,
  headers: Record<string, string> = { authorization: `Bearer ${token}` },
): Promise<{ status: number; body: Json }> {
  const response = await fetch(`${platform.baseUrl}${path}`, {
    method,
    headers: { ...headers, ...(body === undefined ? {} : { 'content-type': 'application/json' }) },
    ...(body === undefined ? {} : { body: typeof body === 'string' ? body : JSON.stringify(body) }),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

const query = (params: Array<[string, string]>) => new URLSearchParams(params).toString();

describe('access to the console', () => {
  it.each([
    ['/u-api/bff-console/v1/me/home-page'],
    [`${AGENTS}/agents`],
    ['/u-api/scsm/v2/secret/?projectId=proj-demo&depth=-1'],
  ])('answers 401 to %s without a token and with an unknown one', async (path) => {
    const without = await api('GET', path, undefined, {});
    expect(without.status).toBe(401);
    expect(without.body).toMatchObject({ code: 16 });
    const unknown = await api('GET', path, undefined, { authorization: 'Bearer not-a-token' });
    expect(unknown.status).toBe(401);
  });

  it('lets the app origins through CORS before the token check', async () => {
    const response = await fetch(`${platform.baseUrl}${AGENTS}/zentrova/sessions`, {
      method: 'OPTIONS',
      headers: {
        origin: 'zentrova-app://localhost',
        'access-control-request-method': 'PATCH',
        'access-control-request-headers': 'authorization, content-type',
      },
    });
    expect(response.status).toBe(204);
    expect(response.headers.get('access-control-allow-origin')).toBe('zentrova-app://localhost');
    expect(response.headers.get('access-control-allow-methods')).toContain('PATCH');
  });

  it('answers 404 for an unknown project and an unknown operation', async () => {
    expect((await api('GET', '/u-api/ai-agents/v1/other-project/agents')).status).toBe(404);
    expect((await api('GET', `${AGENTS}/nothing-here`)).status).toBe(404);
  });
});

describe('home page', () => {
  it('answers in snake case with the project', async () => {
    const { status, body } = await api('GET', '/u-api/bff-console/v1/me/home-page');
    expect(status).toBe(200);
    expect(body).toEqual({
      last_project_id: 'proj-demo',
      last_customer_id: 'cust-demo',
      last_platform: 'miravel-local',
    });
  });
});

describe('agents', () => {
  it('pages the list with a total over all pages', async () => {
    const first = await api('GET', `${AGENTS}/agents?offset=0&limit=4`);
    const second = await api('GET', `${AGENTS}/agents?offset=4&limit=4`);
    expect(first.body.total).toBe(21);
    expect(first.body.data).toHaveLength(4);
    expect(second.body.data[0].id).not.toBe(first.body.data[3].id);
    expect(first.body.data[0]).toMatchObject({
      id: expect.any(String),
      name: expect.any(String),
      description: expect.any(String),
    });
  });

  it('filters by repeated statuses and by search text', async () => {
    const active = await api(
      'GET',
      `${AGENTS}/agents?${query(ACTIVE.map((s) => ['statuses', s]))}&limit=100`,
    );
    const statuses = active.body.data.map((agent: Json) => agent.status);
    expect(active.body.total).toBe(19);
    expect(statuses).not.toContain('AGENT_STATUS_SUSPENDED');
    expect(statuses).not.toContain('AGENT_STATUS_FAILED');

    const cooled = await api('GET', `${AGENTS}/agents?statuses=AGENT_STATUS_COOLED`);
    expect(cooled.body.data.map((agent: Json) => agent.id)).toEqual(['agent-markdown']);

    const search = await api('GET', `${AGENTS}/agents?search=${encodeURIComponent('ЮРИСТ')}`);
    expect(search.body.data.map((agent: Json) => agent.id)).toEqual(['agent-reasoner']);
    const empty = await api('GET', `${AGENTS}/agents?search=`);
    expect(empty.body.total).toBe(21);
  });

  it.each([
    ['an unknown status', 'statuses=AGENT_STATUS_SLEEPING'],
    ['a negative offset', 'offset=-1'],
    ['a limit that is not a number', 'limit=ten'],
    ['a limit of 0', 'limit=0'],
    ['a limit just over the maximum', 'limit=1001'],
    ['a limit that is not a whole number', 'limit=1.5'],
    ['an offset just over the maximum', 'offset=1000001'],
    ['a limit with a sign', 'limit=+5'],
    ['an empty limit', 'limit='],
  ])('refuses %s with 400', async (_name, params) => {
    const { status, body } = await api('GET', `${AGENTS}/agents?${params}`);
    expect(status).toBe(400);
    expect(body.message).toMatch(/Invalid query parameters/);
  });

  it.each([
    ['the smallest limit', 'limit=1', 1],
    ['the largest limit', 'limit=1000', 21],
    ['the largest offset', 'offset=1000000', 0],
    ['an offset at the last agent', 'offset=20', 1],
  ])('accepts %s', async (_name, params, count) => {
    const { status, body } = await api('GET', `${AGENTS}/agents?${params}`);
    expect(status).toBe(200);
    expect(body.data).toHaveLength(count);
  });

  it('reads one agent with its public URL and MCP servers, and 404 for an unknown id', async () => {
    const { body } = await api('GET', `${AGENTS}/agents/agent-assistant`);
    expect(body.agent).toMatchObject({
      id: 'agent-assistant',
      status: 'AGENT_STATUS_RUNNING',
      publicUrl: `${platform.baseUrl}/agents/assistant`,
      mcpServers: [
        {
          mcpServerId: 'mcp-support-kb',
          name: 'knowledge-base',
          status: 'MCP_SERVER_STATUS_RUNNING',
        },
        { mcpServerId: 'mcp-support-tickets', name: 'tickets', status: 'MCP_SERVER_STATUS_COOLED' },
      ],
    });
    expect((await api('GET', `${AGENTS}/agents/nope`)).status).toBe(404);
  });

  it('deletes an agent, then no longer knows it', async () => {
    expect((await api('DELETE', `${AGENTS}/agents/agent-failed`)).status).toBe(200);
    expect((await api('GET', `${AGENTS}/agents/agent-failed`)).status).toBe(404);
    expect((await api('DELETE', `${AGENTS}/agents/agent-failed`)).status).toBe(404);
  });
});

/** The creation body the app builds from a predefined agent, with every variable given a value. */
function creationBody(predefined: Json, values: Record<string, string> = {}): Json {
  const scaling = {
    minScale: 1,
    maxScale: 1,
    scalingRules: { rps: { value: 200 } },
    isScaleUpAllSystem: true,
    isKeepAlive: true,
    keepAliveDuration: { hours: 0, minutes: 5, seconds: 0 },
  };
  const env = (spec: Json) => ({
    rawEnvs: Object.fromEntries(
      Object.entries(spec.rawEnvs as Record<string, Json>).map(([name, v]) => [
        name,
        values[name] ?? (v.defaultValue || 'x'),
      ]),
    ),
    secretEnvs: Object.fromEntries(
      Object.keys(spec.secretEnvs).map((name) => [
        name,
        { id: values[name] ?? 'sec-llm-key', version: 'ver-1' },
      ]),
    ),
  });
  const servers = predefined.mcpServers as Json[];
  const merged = [predefined.environmentOptions, ...servers.map((s) => s.environmentOptions)].map(
    env,
  );
  return {
    name: predefined.name,
    description: predefined.previewDescription,
    options: {
      prompt: { systemPrompt: predefined.recommendedSystemPrompt },
      env: {
        rawEnvs: Object.assign({}, ...merged.map((e) => e.rawEnvs)),
        secretEnvs: Object.assign({}, ...merged.map((e) => e.secretEnvs)),
      },
      scaling,
    },
    instanceTypeId: '',
    exportedPorts: predefined.exposedPorts,
    integrationOptions: {
      authOptions: {
        isEnabled: false,
        serviceAccountId: '',
        type: 'AUTHENTICATION_TYPE_TOKEN_BASED',
      },
      logging: { isEnabledLogging: false, logGroupId: '' },
    },
    imageSource: { marketplaceAgentId: predefined.id },
    mcpServers: [],
    mcpServerCatalogRequests: servers.map((server) => ({
      projectId: 'proj-demo',
      name: server.name,
      description: server.previewDescription,
      imageSource: { marketplaceMcpServerId: server.id },
      instanceTypeId: '',
      exposedPorts: server.exposedPorts,
      scaling,
      environmentOptions: env(server.environmentOptions),
      allowedTools: server.tools.map((tool: Json) => tool.name ?? ''),
    })),
  };
}

describe('creating an agent from the catalog', () => {
  const salesAgent = async () =>
    (await api('GET', `${AGENTS}/marketplace/agents/cat-sales`)).body.predefinedAgent;

  it('launches the agent and its MCP servers until they run', async () => {
    const created = await api('POST', `${AGENTS}/agents`, creationBody(await salesAgent()));
    expect(created.status).toBe(200);
    const { agentId } = created.body;
    const launchedAt = clock;
    const statusesSeen: string[] = [];
    for (const elapsed of [0, 1000, 2000, 3500, 5000, 60_000]) {
      clock = launchedAt + elapsed;
      statusesSeen.push((await api('GET', `${AGENTS}/agents/${agentId}`)).body.agent.status);
    }
    expect(statusesSeen).toEqual([
      'AGENT_STATUS_ON_CREATION',
      'AGENT_STATUS_RESOURCE_ALLOCATION',
      'AGENT_STATUS_PULLING',
      'AGENT_STATUS_ON_LAUNCHING',
      'AGENT_STATUS_RUNNING',
      'AGENT_STATUS_RUNNING',
    ]);
    const { agent } = (await api('GET', `${AGENTS}/agents/${agentId}`)).body;
    expect(agent.publicUrl).toBe(`${platform.baseUrl}/agents/assistant`);
    expect(agent.mcpServers).toEqual([
      {
        mcpServerId: expect.any(String),
        name: 'crm-connector',
        status: 'MCP_SERVER_STATUS_RUNNING',
      },
    ]);
    const server = (await api('GET', `${AGENTS}/mcpServers/${agent.mcpServers[0].mcpServerId}`))
      .body.mcpServer;
    expect(server.environmentOptions.secretEnvs).toEqual({
      CRM_TOKEN: { id: 'sec-llm-key', version: 'ver-1' },
    });
    expect(server.allowedTools).toEqual(['search_deals', 'create_lead', 'update_contact']);

    const listed = await api('GET', `${AGENTS}/agents?limit=1`);
    expect(listed.body).toMatchObject({ total: 22, data: [{ id: agentId }] });
  });

  it.each([
    ['a body that is not JSON', '{"name":', 400, /not valid JSON/],
    ['a body without the image source', { name: 'x' }, 400, /Invalid request body/],
  ])('refuses %s', async (_name, body, status, message) => {
    const answer = await api('POST', `${AGENTS}/agents`, body);
    expect(answer.status).toBe(status);
    expect(answer.body.message).toMatch(message);
  });

  it('refuses a missing required variable, an unknown secret and an unknown catalog entry', async () => {
    const predefined = await salesAgent();
    const missing = creationBody(predefined);
    delete missing.options.env.rawEnvs.MODEL_NAME;
    expect((await api('POST', `${AGENTS}/agents`, missing)).body.message).toBe(
      'Variable MODEL_NAME of agent sales-agent is required',
    );
    const unknownSecret = await api(
      'POST',
      `${AGENTS}/agents`,
      creationBody(predefined, { CRM_TOKEN: 'sec-nope' }),
    );
    expect(unknownSecret).toMatchObject({
      status: 400,
      body: {
        message: expect.stringMatching(/Secret sec-nope bound to CRM_TOKEN .* does not exist/),
      },
    });
    const unknownEntry = await api('POST', `${AGENTS}/agents`, {
      ...creationBody(predefined),
      imageSource: { marketplaceAgentId: 'cat-nope' },
    });
    expect(unknownEntry.status).toBe(404);
  });
});

describe('catalog, MCP servers and secrets', () => {
  it('pages the catalog and searches it by name', async () => {
    const all = await api('GET', `${AGENTS}/marketplace/agents?offset=0&limit=12&name=`);
    expect(all.body.total).toBe(14);
    expect(all.body.data).toHaveLength(12);
    const rest = await api('GET', `${AGENTS}/marketplace/agents?offset=12&limit=12&name=`);
    expect(rest.body.data).toHaveLength(2);
    const found = await api('GET', `${AGENTS}/marketplace/agents?name=SQL`);
    expect(found.body.data).toEqual([
      {
        id: 'cat-sql',
        name: 'sql-agent',
        labelName: 'SQL-помощник',
        previewDescription: expect.any(String),
      },
    ]);
    const withLogo = all.body.data.find((item: Json) => item.id === 'cat-marketing');
    expect(withLogo.zentrovaLogoUri).toBe(`${platform.baseUrl}/media/logos/marketing.svg`);
  });

  it('reads a predefined agent with plain and secret, required and optional variables', async () => {
    const { predefinedAgent } = (await api('GET', `${AGENTS}/marketplace/agents/cat-sales`)).body;
    expect(predefinedAgent.environmentOptions.rawEnvs.SALES_REGION).toEqual({
      defaultValue: 'ru',
      isRequired: false,
      description: 'Регион продаж по умолчанию',
    });
    expect(predefinedAgent.environmentOptions.secretEnvs.LLM_API_KEY.isRequired).toBe(true);
    expect(predefinedAgent.mcpServers[0].tools.map((tool: Json) => tool.name)).toEqual([
      'search_deals',
      'create_lead',
      'update_contact',
    ]);
    const finance = (await api('GET', `${AGENTS}/marketplace/agents/cat-finance`)).body
      .predefinedAgent;
    // Two MCP servers define the same variable, and one tool has no name.
    expect(
      finance.mcpServers.map((server: Json) => Object.keys(server.environmentOptions.rawEnvs)),
    ).toEqual([['API_BASE_URL'], ['API_BASE_URL']]);
    expect(finance.mcpServers[1].tools[1]).toEqual({ description: 'Инструмент без имени' });
    expect((await api('GET', `${AGENTS}/marketplace/agents/cat-nope`)).status).toBe(404);
  });

  it('reads an MCP server with secret references only, and 404 for an unknown one', async () => {
    const { mcpServer } = (await api('GET', `${AGENTS}/mcpServers/mcp-support-kb`)).body;
    expect(mcpServer).toMatchObject({
      name: 'knowledge-base',
      status: 'MCP_SERVER_STATUS_RUNNING',
      environmentOptions: {
        rawEnvs: { KB_URL: 'https://kb.internal.example', KB_LIMIT: { defaultValue: '20' } },
        secretEnvs: { KB_TOKEN: { id: 'sec-kb-token', version: 'ver-kb-token-2' } },
      },
    });
    expect((await api('GET', `${AGENTS}/mcpServers/nope`)).status).toBe(404);
  });

  it('lists the secrets of the project, and refuses a missing or unknown project', async () => {
    const { body } = await api('GET', '/u-api/scsm/v2/secret/?projectId=proj-demo&depth=-1');
    expect(body.secrets).toContainEqual({
      id: 'sec-crm-token',
      name: 'crm-token',
      description: 'Токен CRM',
      primary: { id: 'ver-crm-token-4', state: 'ENABLED' },
    });
    expect((await api('GET', '/u-api/scsm/v2/secret/?depth=-1')).status).toBe(400);
    expect((await api('GET', '/u-api/scsm/v2/secret/?projectId=other')).status).toBe(404);
  });
});

describe('sessions', () => {
  const SESSIONS = `${AGENTS}/zentrova/sessions`;

  it('lists newest first with undated sessions last, paged, by agent and by text', async () => {
    const all = await api('GET', `${SESSIONS}?offset=0&limit=100`);
    expect(all.body.total).toBe(25);
    const ids = all.body.items.map((session: Json) => session.id);
    expect(ids.slice(0, 3)).toEqual(['session-today-1', 'session-today-2', 'session-today-3']);
    expect(ids.slice(-2).sort()).toEqual(['session-undated-1', 'session-undated-2']);
    expect(all.body.items.at(-1).updatedAt).toBeUndefined();

    const byAgent = await api('GET', `${SESSIONS}?offset=10&limit=10&agentId=agent-assistant`);
    expect(byAgent.body.total).toBe(17);
    expect(byAgent.body.items).toHaveLength(7);
    expect(byAgent.body.items.every((session: Json) => session.agentId === 'agent-assistant')).toBe(
      true,
    );

    const search = await api(
      'GET',
      `${SESSIONS}?offset=0&limit=100&search=${encodeURIComponent('договора')}`,
    );
    expect(search.body.items.map((session: Json) => session.id)).toEqual(['session-today-2']);
  });

  it('keeps the anchors of a seeded session with their regenerations', async () => {
    const { session } = (await api('GET', `${SESSIONS}/session-today-1`)).body;
    // Without conversation seeding the anchors keep the ids that name them.
    expect(session.messageAnchors).toEqual([
      { taskId: 'session-today-1-task-1', regeneratedTasksId: [] },
      { taskId: 'session-today-1-task-2', regeneratedTasksId: ['session-today-1-task-2-v2'] },
    ]);
    expect(session.lastTaskId).toBe('session-today-1-task-2-v2');
  });

  it('creates, registers tasks, regenerates, renames and deletes a session', async () => {
    const created = await api('POST', SESSIONS, {
      name: 'Привет агент',
      description: '',
      agentId: 'agent-assistant',
      logoUri: '',
    });
    expect(created.status).toBe(200);
    const id = created.body.session.id;
    expect(created.body.session).toMatchObject({
      name: 'Привет агент',
      isArchived: false,
      messageAnchors: [],
    });

    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't1' });
    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't1' }); // a continued task stays one anchor
    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't2' });
    expect((await api('POST', `${SESSIONS}/${id}/tasks/t2/regenerate`, {})).status).toBe(200);
    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't2b' });
    // Regenerating the new version again adds to the same anchor.
    await api('POST', `${SESSIONS}/${id}/tasks/t2b/regenerate`, {});
    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't2c' });
    await api('POST', `${SESSIONS}/${id}/tasks`, { taskId: 't3' });
    const { session } = (await api('GET', `${SESSIONS}/${id}`)).body;
    expect(session.messageAnchors).toEqual([
      { taskId: 't1', regeneratedTasksId: [] },
      { taskId: 't2', regeneratedTasksId: ['t2b', 't2c'] },
      { taskId: 't3', regeneratedTasksId: [] },
    ]);

    clock += 1000;
    const renamed = await api('PATCH', `${SESSIONS}/${id}`, {
      name: 'Новое имя',
      description: '',
      logoUri: '',
      isArchived: false,
    });
    expect(renamed.body.session.name).toBe('Новое имя');
    expect(renamed.body.session.updatedAt > session.updatedAt).toBe(true);

    expect((await api('DELETE', `${SESSIONS}/${id}`)).status).toBe(200);
    expect((await api('GET', `${SESSIONS}/${id}`)).status).toBe(404);
  });

  it.each([
    [
      'create with a blank name',
      'POST',
      '',
      { name: '  ', description: '', agentId: 'agent-assistant', logoUri: '' },
      400,
    ],
    [
      'create for an unknown agent',
      'POST',
      '',
      { name: 'x', description: '', agentId: 'nope', logoUri: '' },
      404,
    ],
    ['rename with a name that is a number', 'PATCH', '/session-today-1', { name: 5 }, 400],
    ['register a task without an id', 'POST', '/session-today-1/tasks', {}, 400],
    ['register a task in an unknown session', 'POST', '/nope/tasks', { taskId: 't' }, 404],
    ['regenerate an unknown task', 'POST', '/session-today-1/tasks/nope/regenerate', {}, 404],
    [
      'regenerate with a body that is a list',
      'POST',
      '/session-today-1/tasks/session-today-1-task-1/regenerate',
      [],
      400,
    ],
    ['read an unknown session', 'GET', '/nope', undefined, 404],
    ['delete an unknown session', 'DELETE', '/nope', undefined, 404],
  ])('answers %s with its error', async (_name, method, path, body, status) => {
    expect((await api(method, `${SESSIONS}${path}`, body)).status).toBe(status);
  });
});

describe('reset', () => {
  it('brings back the seed data', async () => {
    await api('DELETE', `${AGENTS}/zentrova/sessions/session-today-1`);
    const response = await fetch(`${platform.baseUrl}/reset`, { method: 'POST' });
    expect(response.status).toBe(200);
    // Sign-ins survive a reset.
    expect((await api('GET', `${AGENTS}/zentrova/sessions/session-today-1`)).status).toBe(200);
  });
});
