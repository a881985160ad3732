import { describe, expect, it, vi } from 'vitest';
import { buildAgentCreationBody } from '../records/agentCreation';
import { AgentStatus, McpServerStatus } from '../records/enums';
import { PlatformPayloadError, droppedItemLog } from '../records/payload';
import type { PlatformServices } from '.';
import { createFakePlatform } from '../testing/fakePlatform';
import { camelizeKeys } from './homePage';
import { localAgentAsAgentAnswer } from './localAgents';

describe('answers of the platform', () => {
  it('should read absent lists, nulls and text totals the way the gateway writes them', async () => {
    const { services } = createFakePlatform((request) => {
      if (request.url === '/secret/') return {};
      if (request.url.endsWith('/marketplace/agents/c1')) return { other: true };
      if (request.url.endsWith('/agents')) return { total: '0' };
      return {
        items: [{ id: 's1', name: null, messageAnchors: ['t1', 2, { taskId: 't3' }] }],
        total: '31',
      };
    });
    await expect(services.getSecrets('p')).resolves.toEqual([]);
    await expect(services.getCatalogAgent('p', 'c1')).resolves.toBeUndefined();
    await expect(services.getAgents('p', {})).resolves.toEqual({ data: [], total: 0 });
    const page = await services.searchSessions('p', {});
    expect(page.total).toBe(31);
    expect(page.items[0]).toMatchObject({
      id: 's1',
      name: undefined,
      messageAnchors: ['t1', 2, { taskId: 't3' }],
    });
  });

  it.each([
    { name: 'a list that is not a list', answer: { data: 'nope' }, issue: 'data:' },
    { name: 'an answer that is not an object', answer: '<!doctype html>', issue: 'object' },
  ])('should report $name as a clear answer error naming the field', async ({ answer, issue }) => {
    const { services } = createFakePlatform(() => answer);
    const error = await services.getAgents('p', {}).catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(PlatformPayloadError);
    expect((error as Error).message).toMatch(/^getAgents: unexpected answer from the platform \(/);
    expect((error as Error).message).toContain(issue);
  });

  it.each([
    {
      kind: 'sessions',
      answer: { items: [{ id: 's1' }, { name: 'no id' }, { id: 's3' }], total: 3 },
      read: (services: PlatformServices) =>
        services.searchSessions('p', {}).then((page) => page.items.map((item) => item.id)),
      kept: ['s1', 's3'],
      logged: /^Dropped session 1 of the platform's answer: id: /,
    },
    {
      kind: 'agents',
      answer: { data: [{ id: 'a1' }, { id: 'a2', name: 42 }, { id: 'a3' }], total: 3 },
      read: (services: PlatformServices) =>
        services.getAgents('p', {}).then((page) => page.data.map((item) => item.id)),
      kept: ['a1', 'a3'],
      logged: /^Dropped agent 1 of the platform's answer: name: /,
    },
    {
      kind: 'catalog',
      answer: { data: [{ name: 'no id' }, { id: 'c2' }, { id: 'c3' }], total: 3 },
      read: (services: PlatformServices) =>
        services.getCatalogAgents('p', {}).then((page) => page.data.map((item) => item.id)),
      kept: ['c2', 'c3'],
      logged: /^Dropped catalog agent 0 of the platform's answer: id: /,
    },
    {
      kind: 'secrets',
      answer: { secrets: [{ id: 'k1' }, { id: 'k2' }, 'not a secret'] },
      read: (services: PlatformServices) =>
        services.getSecrets('p').then((secrets) => secrets.map((item) => item.id)),
      kept: ['k1', 'k2'],
      logged: /^Dropped secret 2 of the platform's answer: /,
    },
  ])('should drop one bad item of $kind with one log line and keep the others', async (row) => {
    const lines: string[] = [];
    const warn = vi.spyOn(droppedItemLog, 'warn').mockImplementation((line) => lines.push(line));
    try {
      const { services } = createFakePlatform(() => row.answer);
      await expect(row.read(services)).resolves.toEqual(row.kept);
      expect(lines).toHaveLength(1);
      expect(lines[0]).toMatch(row.logged);
    } finally {
      warn.mockRestore();
    }
  });

  it('should drop anchors that name no task and keep the session', async () => {
    const warn = vi.spyOn(droppedItemLog, 'warn').mockImplementation(() => {});
    try {
      const anchors = [
        't1',
        '  ',
        7,
        Number.NaN,
        true,
        { taskId: 't2', regeneratedTasksId: ['r1'] },
        { task_id: '   ', id: 'own-id' },
        { task: { id: 't3' } },
        { id: 't4' },
        { regeneratedTasksId: ['r9'] },
      ];
      const { services } = createFakePlatform(() => ({
        items: [{ id: 's1', message_anchors: anchors }],
      }));
      const page = await services.searchSessions('p', {});
      expect(page.items[0]?.message_anchors).toEqual([
        't1',
        7,
        { taskId: 't2', regeneratedTasksId: ['r1'] },
        // A blank task id falls back to the anchor's own id.
        { task_id: '   ', id: 'own-id' },
        { task: { id: 't3' } },
        { id: 't4' },
      ]);
    } finally {
      warn.mockRestore();
    }
  });

  it('should resolve deletions and task registrations with nothing whatever the platform answers', async () => {
    const { services, requests } = createFakePlatform(() => ({ session: { id: 'x' }, extra: [1] }));
    await expect(services.deleteSession('p', 's1')).resolves.toBeUndefined();
    await expect(services.addSessionTask('p', 's1', 't1')).resolves.toBeUndefined();
    const record = { id: 'a1', name: 'Agent' };
    await expect(services.deleteAgent('p', record)).resolves.toBe(record);
    expect(requests.map((request) => [request.method, request.url, request.body])).toEqual([
      ['DELETE', '/p/zentrova/sessions/s1', undefined],
      ['POST', '/p/zentrova/sessions/s1/tasks', { taskId: 't1' }],
      ['DELETE', '/p/agents/a1', undefined],
    ]);
  });

  it('should insert ids into paths as one encoded segment, and refuse ids that are not one', async () => {
    const { services, requests } = createFakePlatform(() => ({}));
    await services.getMcpServer(' p ', 'mcp:1 x');
    expect(requests[0]?.url).toBe('/p/mcpServers/mcp%3A1%20x');
    await expect(services.getMcpServer('p', 'mcp:1/x')).rejects.toThrow(
      'getMcpServer: the MCP server id "mcp:1/x" cannot be part of a request address',
    );
    expect(requests).toHaveLength(1);
  });
});

describe('home page keys', () => {
  it('should convert snake-case keys deeply, inside lists too', () => {
    expect(
      camelizeKeys({ last_project_id: 'p', nested_list: [{ inner_key_2: 1 }], keep: 'a_b' }),
    ).toEqual({
      lastProjectId: 'p',
      nestedList: [{ innerKey2: 1 }],
      keep: 'a_b',
    });
  });
});

describe('local agents', () => {
  it.each([
    ['Available', AgentStatus.Running],
    ['WarningAvailable', AgentStatus.Running],
    ['Error', AgentStatus.Failed],
    ['Loading', AgentStatus.OnLaunching],
    ['Unknown', AgentStatus.OnLaunching],
    ['Something new', AgentStatus.OnLaunching],
  ])('should show a local agent that is %s as %s', (availability, status) => {
    expect(localAgentAsAgentAnswer({ id: 'l1', name: 'Local', availability }).agent?.status).toBe(
      status,
    );
  });

  it.each([
    ['Available', McpServerStatus.Available],
    ['Error', McpServerStatus.Failed],
    ['Unknown', McpServerStatus.Unknown],
    ['WaitForLaunch', McpServerStatus.Unknown],
    ['Loading', McpServerStatus.OnLaunching],
    ['Other', McpServerStatus.OnLaunching],
  ])('should show a local MCP server that is %s as %s', (availability, status) => {
    const answer = localAgentAsAgentAnswer({
      id: 'l1',
      name: 'Local',
      availability: 'Available',
      mcpServers: [{ id: 'm1', name: 'Files', availability, environmentOptions: { rawEnvs: {} } }],
    });
    expect(answer.agent?.mcpServers).toEqual([
      { id: 'm1', name: 'Files', environmentOptions: { rawEnvs: {} }, status },
    ]);
  });

  it('should trim the address, keep a description only when present, and answer nothing for an unknown agent', () => {
    expect(
      localAgentAsAgentAnswer({
        id: 'l1',
        name: 'Local',
        availability: 'Available',
        url: ' http://x/ ',
      }),
    ).toEqual({
      agent: {
        id: 'l1',
        name: 'Local',
        publicUrl: 'http://x/',
        status: AgentStatus.Running,
        mcpServers: [],
      },
    });
    expect(
      localAgentAsAgentAnswer({ id: 'l1', name: 'L', description: 'd', availability: 'Error' })
        .agent,
    ).toMatchObject({
      description: 'd',
      publicUrl: '',
    });
    expect(localAgentAsAgentAnswer(undefined)).toEqual({});
  });
});

describe('agent creation body', () => {
  it('should carry empty MCP server lists and the defaults for an entry without MCP servers', () => {
    const body = buildAgentCreationBody({
      predefinedAgent: {
        id: 'c1',
        exposedPorts: [],
        environmentOptions: { rawEnvs: {}, secretEnvs: {} },
        mcpServers: [],
      },
      env: { rawEnvs: {}, secretEnvs: {} },
      mcpServerEnvs: {},
    });
    expect(body).toEqual({
      name: '',
      description: '',
      options: {
        prompt: { systemPrompt: '' },
        env: { rawEnvs: {}, secretEnvs: {} },
        scaling: {
          minScale: 1,
          maxScale: 1,
          scalingRules: { rps: { value: 200 } },
          isScaleUpAllSystem: true,
          isKeepAlive: true,
          keepAliveDuration: { hours: 0, minutes: 5, seconds: 0 },
        },
      },
      instanceTypeId: '',
      exportedPorts: [],
      integrationOptions: {
        authOptions: {
          isEnabled: false,
          serviceAccountId: '',
          type: 'AUTHENTICATION_TYPE_TOKEN_BASED',
        },
        logging: { isEnabledLogging: false, logGroupId: '' },
      },
      imageSource: { marketplaceAgentId: 'c1' },
      mcpServers: [],
      mcpServerCatalogRequests: [],
    });
  });
});
