import {
  InfiniteQueryObserver,
  MutationObserver,
  QueryObserver,
  type QueryClient,
} from '@tanstack/react-query';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../queryClient';
import { emptyLocalAgentRegistry } from '../services/localAgents';
import { createFakePlatform, type FakeRoute, type RecordedRequest } from '../testing/fakePlatform';
import type { LocalChatListing, PlatformQueryDeps } from './deps';
import {
  hasUserAgentsElement,
  createAgentMutation,
  deleteSessionMutation,
  renameSessionMutation,
} from './mutations';
import {
  agentQuery,
  allSessionsQuery,
  localAgentQuery,
  sessionsQuery,
  userAgentsQuery,
} from './queries';
import { buildAgentCreationBody } from '../records/agentCreation';

// The platform operations load with the first request. Loaded here once, so that the fake timers
// below step through requests only, not through the first load of a module.
beforeAll(async () => {
  await import('../services/operations');
});

const PROJECT = 'proj-1';
const homePage = { last_project_id: ` ${PROJECT} ` };

function session(index: number) {
  return {
    id: `s${index}`,
    name: `Chat ${index}`,
    agentId: 'a1',
    updatedAt: '2026-12-01T10:00:00Z',
  };
}

/** A platform with 25 sessions of agent a1 that pages them by offset and limit. */
const platformRoute: FakeRoute = (request) => {
  if (request.url === '/me/home-page') return homePage;
  if (request.url === `/${PROJECT}/zentrova/sessions` && request.method === 'GET') {
    const { offset = 0, limit = 10 } = request.params as { offset?: number; limit?: number };
    const all = Array.from({ length: 25 }, (_, i) => session(i));
    return { items: all.slice(offset, offset + limit), total: all.length };
  }
  if (request.url === `/${PROJECT}/agents` && request.method === 'GET')
    return { data: [{ id: 'a1' }], total: 1 };
  if (request.url.startsWith(`/${PROJECT}/agents/`))
    return { agent: { id: 'a1', status: 'AGENT_STATUS_RUNNING' } };
  if (request.url === `/${PROJECT}/agents` && request.method === 'POST')
    return { agentId: 'new-agent' };
  if (request.url === `/${PROJECT}/zentrova/sessions/s1` && request.method === 'GET') {
    return { session: { id: 's1', name: 'Old', description: 'd', logoUri: 'l', isArchived: true } };
  }
  if (request.method === 'PATCH') return { session: {} };
  throw new Error(`unexpected ${request.method} ${request.url}`);
};

const platformCalls = (requests: RecordedRequest[], url: string) =>
  requests.filter((request) => request.url === url);

let client: QueryClient;
let unsubscribers: Array<() => void>;
let visibility: DocumentVisibilityState;

function setup(route: FakeRoute = platformRoute, localChats?: Partial<LocalChatListing>) {
  const fake = createFakePlatform(route);
  const deps: PlatformQueryDeps = {
    queryClient: client,
    services: fake.services,
    localAgents: emptyLocalAgentRegistry,
    localChats: {
      listChatsPaginated: vi.fn(async () => ({ total: 0, items: [] })),
      listChatsByAgentPaginated: vi.fn(async () => ({ total: 0, items: [] })),
      deleteChat: vi.fn(async () => {}),
      ...localChats,
    },
  };
  return { ...fake, deps };
}

/** Keeps an observer subscribed, as a mounted screen would. */
function use<T extends { subscribe: (listener: () => void) => () => void }>(observer: T): T {
  unsubscribers.push(observer.subscribe(() => {}));
  return observer;
}

function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  window.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  vi.useFakeTimers();
  visibility = 'visible';
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
  client = createQueryClient();
  client.mount();
  unsubscribers = [];
});

afterEach(() => {
  unsubscribers.forEach((unsubscribe) => unsubscribe());
  client.unmount();
  client.clear();
  vi.useRealTimers();
});

describe('paged lists', () => {
  it('should page 25 sessions at offsets 0, 10 and 20, asking for the project before every page', async () => {
    const { deps, requests } = setup();
    const observer = use(new InfiniteQueryObserver(client, sessionsQuery(deps, 'a1')));
    await vi.advanceTimersByTimeAsync(0);
    await observer.fetchNextPage();
    await observer.fetchNextPage();
    const result = observer.getCurrentResult();
    expect(result.data?.pages.flatMap((page) => page.items)).toHaveLength(25);
    expect(result.hasNextPage).toBe(false);
    expect(requests.map((request) => [request.url, request.params])).toEqual([
      ['/me/home-page', undefined],
      [`/${PROJECT}/zentrova/sessions`, { offset: 0, limit: 10, agentId: 'a1' }],
      ['/me/home-page', undefined],
      [`/${PROJECT}/zentrova/sessions`, { offset: 10, limit: 10, agentId: 'a1' }],
      ['/me/home-page', undefined],
      [`/${PROJECT}/zentrova/sessions`, { offset: 20, limit: 10, agentId: 'a1' }],
    ]);
  });

  it('should end paging when a page brings nothing new although the total is not reached', async () => {
    // A platform that ignores the offset: every page is the first one.
    const { deps } = setup((request) =>
      request.url === '/me/home-page' ? homePage : { items: [session(0), session(1)], total: 25 },
    );
    const observer = use(new InfiniteQueryObserver(client, sessionsQuery(deps, 'a1')));
    await vi.advanceTimersByTimeAsync(0);
    expect(observer.getCurrentResult().hasNextPage).toBe(true);
    await observer.fetchNextPage();
    expect(observer.getCurrentResult().hasNextPage).toBe(false);
  });

  it('should not run the per-agent list for an empty agent id', async () => {
    const { deps, requests } = setup();
    use(new InfiniteQueryObserver(client, sessionsQuery(deps, '')));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(requests).toEqual([]);
  });
});

describe('polling', () => {
  it('should poll the open agent every 5 s, pause while the window is hidden and resume when shown', async () => {
    const { deps, requests } = setup();
    use(new QueryObserver(client, agentQuery(deps, 'a1')));
    const agentFetches = () => platformCalls(requests, `/${PROJECT}/agents/a1`).length;
    await vi.advanceTimersByTimeAsync(0);
    expect(agentFetches()).toBe(1);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(agentFetches()).toBe(2);

    setVisibility('hidden');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(agentFetches()).toBe(2);

    setVisibility('visible');
    expect(agentFetches()).toBe(2);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(agentFetches()).toBe(3);
  });

  it('should not poll an agent whose caller turned polling off', async () => {
    const { deps, requests } = setup();
    use(new QueryObserver(client, agentQuery(deps, 'a1', { refetch: false })));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(platformCalls(requests, `/${PROJECT}/agents/a1`)).toHaveLength(1);
  });

  it('should fail a fetch whose home page is not JSON only after retrying both requests', async () => {
    const { deps, requests } = setup((request) => {
      if (request.url === '/me/home-page') return '<!doctype html><html></html>';
      throw new Error('the agent must not be asked without a project');
    });
    const observer = use(new QueryObserver(client, agentQuery(deps, 'a1', { refetch: false })));
    await vi.advanceTimersByTimeAsync(1_000 + 2_000 + 4_000);
    const result = observer.getCurrentResult();
    expect(result.status).toBe('error');
    expect(result.error?.message).toMatch(/^\[home-page\] Ожидался JSON с lastProjectId/);
    expect(requests.map((request) => request.url)).toEqual(Array(4).fill('/me/home-page'));
  });
});

describe('mutations', () => {
  it('should refresh both agent-list entries after creating an agent', async () => {
    const { deps, requests } = setup();
    use(
      new InfiniteQueryObserver(
        client,
        userAgentsQuery(deps, { limit: 12, offset: 0, search: '' }),
      ),
    );
    use(new InfiniteQueryObserver(client, userAgentsQuery(deps, { limit: 5, offset: 0 })));
    await vi.advanceTimersByTimeAsync(0);
    const listFetches = () =>
      platformCalls(requests, `/${PROJECT}/agents`)
        .filter((request) => request.method === 'GET')
        .map((request) => request.params?.limit);
    expect(listFetches().sort()).toEqual([12, 5]);

    const body = buildAgentCreationBody({
      predefinedAgent: {
        id: 'cat-1',
        name: 'Helper',
        exposedPorts: [],
        environmentOptions: { rawEnvs: {}, secretEnvs: {} },
        mcpServers: [],
      },
      env: { rawEnvs: {}, secretEnvs: {} },
      mcpServerEnvs: {},
    });
    const created = await new MutationObserver(client, createAgentMutation(deps)).mutate(body);
    expect(created).toMatchObject({ agentId: 'new-agent' });
    expect(listFetches().sort()).toEqual([12, 12, 5, 5]);
  });

  it('should find the agent list by element, whatever its parameters', () => {
    expect(hasUserAgentsElement({ queryKey: ['GET_USER_AGENTS', 'PARAMS={"limit":5}'] })).toBe(
      true,
    );
    expect(hasUserAgentsElement({ queryKey: ['SIDEBAR', 'GET_USER_AGENTS'] })).toBe(true);
    expect(hasUserAgentsElement({ queryKey: ['GET_CATALOG_AGENTS', 'PARAMS={}'] })).toBe(false);
  });

  it('should rename with the current session fields and refresh every cached search text', async () => {
    const { deps, requests } = setup();
    use(new QueryObserver(client, allSessionsQuery(deps, '')));
    use(new QueryObserver(client, allSessionsQuery(deps, '  Chat 1 ')));
    use(new InfiniteQueryObserver(client, sessionsQuery(deps, 'a1')));
    await vi.advanceTimersByTimeAsync(0);
    const searches = () =>
      platformCalls(requests, `/${PROJECT}/zentrova/sessions`).map((request) => request.params);
    expect(searches()).toEqual(
      expect.arrayContaining([
        { offset: 0, limit: 100 },
        { offset: 0, limit: 100, search: 'Chat 1' },
        { offset: 0, limit: 10, agentId: 'a1' },
      ]),
    );
    requests.length = 0;

    await new MutationObserver(client, renameSessionMutation(deps, 'a1')).mutate({
      chat: { id: 's1' },
      name: 'New',
    });
    const patch = requests.find((request) => request.method === 'PATCH');
    expect(patch).toEqual({
      client: 'agentsClient',
      method: 'PATCH',
      url: `/${PROJECT}/zentrova/sessions/s1`,
      body: { name: 'New', description: 'd', logoUri: 'l', isArchived: true },
    });
    expect(searches()).toEqual(
      expect.arrayContaining([
        { offset: 0, limit: 10, agentId: 'a1' },
        { offset: 0, limit: 100 },
        { offset: 0, limit: 100, search: 'Chat 1' },
      ]),
    );
  });

  it('should fail a rename of an unknown session with "Session not found" and refresh nothing', async () => {
    const { deps, requests } = setup((request) =>
      request.url === '/me/home-page' ? homePage : {},
    );
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    const rename = new MutationObserver(client, renameSessionMutation(deps, 'a1'));
    await expect(rename.mutate({ chat: { id: 'gone' }, name: 'New' })).rejects.toThrow(
      'Session not found',
    );
    expect(requests.map((request) => request.method)).toEqual(['GET', 'GET']);
    expect(invalidate).not.toHaveBeenCalled();
  });

  it('should delete a device chat in the device store only and refresh the device lists', async () => {
    const deleteChat = vi.fn(async () => {});
    const { deps, requests } = setup(platformRoute, { deleteChat });
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    await new MutationObserver(client, deleteSessionMutation(deps)).mutate({
      chatId: 'local-1',
      agentId: 'a1',
      chatStorage: 'desktop',
    });
    expect(deleteChat).toHaveBeenCalledWith('local-1');
    expect(requests).toEqual([]);
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ['GET_SESSIONS', 'a1'],
      ['GET_CHATS_DESKTOP', 'a1'],
      ['GET_ALL_SESSIONS'],
      ['GET_ALL_LOCAL_CHATS'],
    ]);
  });

  it('should delete a platform chat through the project', async () => {
    const { deps, requests } = setup((request) =>
      request.url === '/me/home-page' ? homePage : null,
    );
    await new MutationObserver(client, deleteSessionMutation(deps)).mutate({
      chatId: 's9',
      agentId: 'a1',
    });
    expect(requests.map((request) => `${request.method} ${request.url}`)).toEqual([
      'GET /me/home-page',
      `DELETE /${PROJECT}/zentrova/sessions/s9`,
    ]);
  });
});

describe('local agents', () => {
  it('should answer an empty agent for an agent the registry does not know', async () => {
    const { deps } = setup();
    const observer = use(
      new QueryObserver(client, localAgentQuery(deps, 'local-x', { refetch: false })),
    );
    await vi.advanceTimersByTimeAsync(0);
    expect(observer.getCurrentResult().data).toEqual({});
  });
});
