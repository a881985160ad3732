/**
 * Test fixtures for the agents: the router in a small express app on a free loopback port, A2A
 * clients that speak 0.3 as the app does, raw JSON-RPC calls, and a compact text form of events so
 * that a test can state an exact event sequence.
 */
import type { AddressInfo } from 'node:net';
import type { Server } from 'node:http';
import express from 'express';
import {
  Role,
  TaskState,
  type Part,
  type SendMessageRequest,
  type StreamResponse,
  type Task,
} from '@a2a-js/sdk';
import {
  ClientFactory,
  DefaultAgentCardResolver,
  JsonRpcTransportFactory,
  RestTransportFactory,
  type Client,
} from '@a2a-js/sdk/client';
import { createAgentsRouter, createConsentRouter, type AgentsRouter } from './index';
import type { TransportName } from './catalog';

export const GOOD_TOKEN = 'token-of-the-demo-user';
/** Fast enough that every pause of every agent ends at once. */
export const FAST = 1_000_000;

export interface AgentsServer {
  origin: string;
  router: AgentsRouter;
  /** Changes the agents' pace while they run. */
  setSpeed(speed: number): void;
  close(): Promise<void>;
}

export async function startAgentsServer(): Promise<AgentsServer> {
  let speed = FAST;
  const app = express();
  const server: Server = await new Promise((resolve) => {
    const listening = app.listen(0, '127.0.0.1', () => resolve(listening));
  });
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const router = createAgentsRouter({
    publicBaseUrl: origin,
    verifyAccessToken: async (token) => token === GOOD_TOKEN,
    speed: () => speed,
  });
  app.use('/agents', router);
  app.use('/consent', express.urlencoded({ extended: false, limit: '1kb' }), createConsentRouter());
  return {
    origin,
    router,
    setSpeed: (value) => {
      speed = value;
    },
    close: () =>
      new Promise((resolve) => {
        router.reset();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** A fetch that adds the bearer token, as the app's authorizing fetch does. */
export const authorizedFetch: typeof fetch = (input, init) => {
  const headers = new Headers(init?.headers);
  headers.set('Authorization', `Bearer ${GOOD_TOKEN}`);
  return fetch(input, { ...init, headers });
};

export async function fetchLegacyCard(agentUrl: string): Promise<Record<string, unknown>> {
  const response = await authorizedFetch(`${agentUrl}/.well-known/agent.json`);
  if (!response.ok) throw new Error(`card ${agentUrl}: ${response.status}`);
  return (await response.json()) as Record<string, unknown>;
}

/** An SDK client built from the agent's 0.3 card, as the app builds it, on the given transport. */
export async function legacyClient(
  agentUrl: string,
  transport: TransportName,
  card?: Record<string, unknown>,
): Promise<Client> {
  const legacyCompat = { enabled: true };
  const factory = new ClientFactory({
    transports: [
      new JsonRpcTransportFactory({ fetchImpl: authorizedFetch, legacyCompat }),
      new RestTransportFactory({ fetchImpl: authorizedFetch, legacyCompat }),
    ],
    preferredTransports: [transport],
    cardResolver: new DefaultAgentCardResolver({ fetchImpl: authorizedFetch, legacyCompat }),
  });
  // The resolver's types want a 1.0 card; with legacyCompat it converts a 0.3 card itself.
  const raw = (card ?? (await fetchLegacyCard(agentUrl))) as never;
  return factory.createFromAgentCard(raw);
}

export function userMessage(
  text: string,
  extra: { taskId?: string; contextId?: string } = {},
): SendMessageRequest {
  return {
    tenant: '',
    message: {
      messageId: crypto.randomUUID(),
      contextId: extra.contextId ?? '',
      taskId: extra.taskId ?? '',
      role: Role.ROLE_USER,
      parts: [
        {
          content: { $case: 'text', value: text },
          metadata: undefined,
          filename: '',
          mediaType: '',
        },
      ],
      metadata: undefined,
      extensions: [],
      referenceTaskIds: [],
    },
    configuration: {
      acceptedOutputModes: ['text/plain', 'text'],
      historyLength: undefined,
      taskPushNotificationConfig: undefined,
      returnImmediately: false,
    },
    metadata: undefined,
  };
}

const STATE_NAMES: Record<number, string> = {
  [TaskState.TASK_STATE_SUBMITTED]: 'submitted',
  [TaskState.TASK_STATE_WORKING]: 'working',
  [TaskState.TASK_STATE_COMPLETED]: 'completed',
  [TaskState.TASK_STATE_FAILED]: 'failed',
  [TaskState.TASK_STATE_CANCELED]: 'canceled',
  [TaskState.TASK_STATE_INPUT_REQUIRED]: 'input-required',
  [TaskState.TASK_STATE_AUTH_REQUIRED]: 'auth-required',
  [TaskState.TASK_STATE_REJECTED]: 'rejected',
};

export function stateName(state: TaskState | undefined): string {
  return STATE_NAMES[state ?? 0] ?? `state ${String(state)}`;
}

/** A part as one line: thought and answer texts are told apart by their `adk_thought` mark. */
export function describePart(part: Part): string {
  const content = part.content;
  if (content?.$case === 'text') {
    const thought = part.metadata?.adk_thought;
    const label = thought === true ? 'thought' : thought === false ? 'answer' : 'text';
    return `${label} ${JSON.stringify(content.value)}`;
  }
  if (content?.$case === 'data') return `data ${JSON.stringify(content.value)}`;
  return `other ${content?.$case ?? 'empty'}`;
}

/** One event as one line, e.g. `working: thought "..."` or `artifact answer: "..."`. */
export function describeEvent(event: StreamResponse): string {
  const payload = event.payload;
  switch (payload?.$case) {
    case 'task':
      return `task ${stateName(payload.value.status?.state)}`;
    case 'statusUpdate': {
      const status = payload.value.status;
      const parts = status?.message?.parts ?? [];
      const body = parts.length ? `: ${parts.map(describePart).join(' + ')}` : '';
      return `${stateName(status?.state)}${body}`;
    }
    case 'artifactUpdate': {
      const artifact = payload.value.artifact;
      const text = artifact?.parts
        .map((part) => (part.content?.$case === 'text' ? part.content.value : ''))
        .join('');
      return `artifact ${artifact?.artifactId}: ${JSON.stringify(text)}`;
    }
    case 'message':
      return `message: ${payload.value.parts.map(describePart).join(' + ')}`;
    default:
      return 'empty';
  }
}

export async function collect(stream: AsyncIterable<StreamResponse>): Promise<StreamResponse[]> {
  const events: StreamResponse[] = [];
  for await (const event of stream) events.push(event);
  return events;
}

export function taskIdOf(events: StreamResponse[]): string {
  const first = events[0]?.payload;
  if (first?.$case !== 'task') throw new Error('the stream did not start with a task');
  return first.value.id;
}

/** First and last history entries of a task, as the app shows a task from history. */
export function historyEnds(task: Task): string[] {
  const first = task.history[0];
  const last = task.history[task.history.length - 1];
  return [first, last].map(
    (message) =>
      `${message?.role === Role.ROLE_USER ? 'user' : 'agent'}: ${message?.parts.map(describePart).join(' + ')}`,
  );
}

/** A JSON-RPC 2.0 call without any A2A client; streaming answers are read as SSE `data:` lines. */
export async function rawJsonRpc(
  agentUrl: string,
  method: string,
  params: unknown,
  headers: Record<string, string> = { Authorization: `Bearer ${GOOD_TOKEN}` },
): Promise<{ status: number; contentType: string; bodies: unknown[] }> {
  const response = await fetch(agentUrl, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }),
  });
  const contentType = response.headers.get('content-type') ?? '';
  const text = await response.text();
  const bodies = contentType.startsWith('text/event-stream')
    ? parseSse(text)
    : text
      ? [JSON.parse(text)]
      : [];
  return { status: response.status, contentType, bodies };
}

export function parseSse(text: string): unknown[] {
  return text
    .split(/\r?\n\r?\n/)
    .map((block) =>
      block
        .split(/\r?\n/)
        .filter((line) => line.startsWith('data:'))
        .map((line) => line.slice(5).trimStart())
        .join('\n'),
    )
    .filter((data) => data.length > 0)
    .map((data) => JSON.parse(data) as unknown);
}

export function legacyUserMessage(
  text: string,
  extra: { taskId?: string; contextId?: string } = {},
) {
  return {
    message: {
      kind: 'message',
      messageId: crypto.randomUUID(),
      role: 'user',
      parts: [{ kind: 'text', text }],
      ...extra,
    },
    configuration: { acceptedOutputModes: ['text/plain', 'text'], blocking: true },
  };
}
