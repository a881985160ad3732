/**
 * Test support: a platform in memory that answers the console API the way the screens use it
 * (project, agents, catalog, sessions with paging, rename, delete, creation), so a test can draw
 * the whole app through the route table and the test services graph and watch what the user sees.
 */
import type { FakeRoute, RecordedRequest } from '../../../platform/testing/fakePlatform';

export interface PlatformAgent {
  id: string;
  name: string;
  status?: string;
  /** The agent's A2A address; empty or absent means it has none yet. */
  publicUrl?: string;
  mcpServers?: { mcpServerId: string; name: string; status?: string }[];
}

export interface PlatformSession {
  id: string;
  name?: string;
  agentId: string;
  updatedAt?: string;
  messageAnchors?: unknown[];
}

export interface AppPlatformOptions {
  agents?: PlatformAgent[];
  sessions?: PlatformSession[];
  /** Makes a request fail: return an error to throw. */
  fail?: (request: RecordedRequest) => Error | undefined;
  /** Holds a request's answer until the returned promise settles. */
  hold?: (request: RecordedRequest) => Promise<void> | undefined;
}

export const PROJECT_ID = 'p1';

/** A running agent with an A2A address, named as the demo support assistant. */
export function runningAgent(id: string, name = `Agent ${id}`): PlatformAgent {
  return {
    id,
    name,
    status: 'AGENT_STATUS_RUNNING',
    publicUrl: `https://agents.test/${id}`,
    mcpServers: [],
  };
}

/** `count` sessions of `agentId`, newest first, named "Chat 1" … */
export function sessionsOf(agentId: string, count: number): PlatformSession[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `${agentId}-s${index + 1}`,
    name: `Chat ${index + 1}`,
    agentId,
    updatedAt: new Date(Date.UTC(2026, 2, 20 - (index % 19), 10)).toISOString(),
  }));
}

/**
 * The platform: its state (agents and sessions, changed by the requests that change them) and the
 * route the fake REST clients answer through.
 */
export function createAppPlatform(options: AppPlatformOptions = {}) {
  const state = {
    agents: [...(options.agents ?? [])],
    sessions: [...(options.sessions ?? [])],
  };
  let created = 0;
  const project = `/${PROJECT_ID}`;

  const answer = (request: RecordedRequest): unknown => {
    const failure = options.fail?.(request);
    if (failure) throw failure;
    const { url, method } = request;
    const params = (request.params ?? {}) as Record<string, unknown>;
    const offset = Number(params.offset ?? 0);
    const limit = Number(params.limit ?? 10);
    if (url === '/me/home-page') return { lastProjectId: PROJECT_ID };
    if (url === `${project}/agents` && method === 'GET') {
      const statuses = params.statuses as string[] | undefined;
      const listed = state.agents.filter(
        (agent) => !statuses || statuses.includes(agent.status ?? ''),
      );
      return { data: listed.slice(offset, offset + limit), total: listed.length };
    }
    const agent = new RegExp(`^${project}/agents/([^/]+)$`).exec(url);
    if (agent && method === 'GET') {
      return { agent: state.agents.find((candidate) => candidate.id === agent[1]) };
    }
    if (agent && method === 'DELETE') {
      state.agents = state.agents.filter((candidate) => candidate.id !== agent[1]);
      state.sessions = state.sessions.filter((session) => session.agentId !== agent[1]);
      return null;
    }
    if (url === `${project}/marketplace/agents`) return { data: [], total: 0 };
    if (url === `${project}/zentrova/sessions` && method === 'GET') {
      const agentId = params.agentId as string | undefined;
      const listed = state.sessions.filter((session) => !agentId || session.agentId === agentId);
      return { items: listed.slice(offset, offset + limit), total: listed.length };
    }
    if (url === `${project}/zentrova/sessions` && method === 'POST') {
      created += 1;
      const body = request.body as { name: string; agentId: string };
      const session: PlatformSession = {
        id: `created-${created}`,
        name: body.name,
        agentId: body.agentId,
        updatedAt: new Date().toISOString(),
      };
      state.sessions.unshift(session);
      return { session };
    }
    const one = new RegExp(`^${project}/zentrova/sessions/([^/]+)(/.*)?$`).exec(url);
    if (one && one[2] !== undefined) return {};
    if (one && method === 'GET') {
      return { session: state.sessions.find((session) => session.id === one[1]) };
    }
    if (one && method === 'DELETE') {
      state.sessions = state.sessions.filter((session) => session.id !== one[1]);
      return null;
    }
    if (one && method === 'PATCH') {
      const session = state.sessions.find((candidate) => candidate.id === one[1]);
      Object.assign(session ?? {}, { name: (request.body as { name: string }).name });
      return { session };
    }
    throw new Error(`The test platform has no answer for ${method} ${url}`);
  };

  /** Answers synchronously, or after the request's hold when there is one. */
  const route: FakeRoute = (request) => {
    const held = options.hold?.(request);
    return held ? held.then(() => answer(request)) : answer(request);
  };
  return { state, route };
}
