import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ASSISTANT, BLOCKING, FAILING } from './scripts';
import {
  GOOD_TOKEN,
  legacyUserMessage,
  parseSse,
  rawJsonRpc,
  startAgentsServer,
  type AgentsServer,
} from './testing';

interface WireEvent {
  kind: string;
  id?: string;
  taskId?: string;
  contextId?: string;
  final?: boolean;
  append?: boolean;
  lastChunk?: boolean;
  status?: { state: string; message?: { role: string; taskId?: string; parts: WirePart[] } };
  artifact?: { artifactId: string; parts: WirePart[] };
  artifacts?: { artifactId: string; parts: WirePart[] }[];
  history?: { role: string; parts: WirePart[] }[];
}
type WirePart = { kind: string; text?: string; data?: unknown; metadata?: Record<string, unknown> };

const auth = { Authorization: `Bearer ${GOOD_TOKEN}` };

let server: AgentsServer;
let agentUrl: (slug: string) => string;
beforeAll(async () => {
  server = await startAgentsServer();
  agentUrl = (slug) => `${server.origin}/agents/${slug}`;
});
afterAll(async () => {
  await server.close();
});

function results(bodies: unknown[]): WireEvent[] {
  return bodies.map((body) => {
    const envelope = body as { jsonrpc: string; id: number; result?: WireEvent; error?: unknown };
    expect(envelope).toMatchObject({ jsonrpc: '2.0', id: 1 });
    if (!envelope.result) throw new Error(`JSON-RPC error: ${JSON.stringify(envelope.error)}`);
    return envelope.result;
  });
}

describe('JSON-RPC 0.3 wire', () => {
  it('message/stream sends task, status and artifact events in 0.3 form, final only on the last', async () => {
    const { status, contentType, bodies } = await rawJsonRpc(
      agentUrl('assistant'),
      'message/stream',
      legacyUserMessage('Погода?', { contextId: 'session-42' }),
    );
    expect(status).toBe(200);
    expect(contentType).toMatch(/^text\/event-stream/);
    const events = results(bodies);
    expect(
      events.map(
        (e) => `${e.kind}${e.status ? `:${e.status.state}` : ''}${e.final ? ' final' : ''}`,
      ),
    ).toEqual([
      'task:submitted',
      'status-update:working',
      'status-update:working',
      'status-update:working',
      'status-update:working',
      'status-update:working',
      'status-update:working',
      'status-update:working',
      'artifact-update',
      'artifact-update',
      'artifact-update',
      'status-update:completed final',
    ]);
    const [task] = events;
    expect(task?.contextId).toBe('session-42');
    expect(task?.history?.[0]).toMatchObject({
      role: 'user',
      parts: [{ kind: 'text', text: 'Погода?' }],
    });
    for (const event of events.slice(1)) {
      expect(event).toMatchObject({ taskId: task?.id, contextId: 'session-42' });
    }

    const reasoning = events[1]?.status?.message;
    expect(reasoning).toMatchObject({
      role: 'agent',
      taskId: task?.id,
      parts: [{ kind: 'text', text: ASSISTANT.thinking[0], metadata: { adk_thought: true } }],
    });
    expect(events[3]?.status?.message?.parts).toEqual([
      {
        kind: 'data',
        data: {
          id: 'call-weather',
          name: 'get_weather',
          arguments: { city: 'Москва', question: 'Погода?' },
        },
      },
    ]);

    const chunks = events.slice(8, 11);
    expect(chunks.map((e) => [e.artifact?.artifactId, e.append, e.lastChunk])).toEqual([
      ['answer', false, false],
      ['answer', false, false],
      ['answer', false, true],
    ]);
    expect(chunks.map((e) => e.artifact?.parts[0]?.text)).toEqual([
      ASSISTANT.answer[0],
      ASSISTANT.answer[0] + ASSISTANT.answer[1],
      ASSISTANT.answer.join(''),
    ]);
    expect(events[11]?.status).not.toHaveProperty('message');

    const { bodies: got } = await rawJsonRpc(agentUrl('assistant'), 'tasks/get', { id: task?.id });
    const [stored] = results(got);
    expect(stored).toMatchObject({ kind: 'task', id: task?.id, status: { state: 'completed' } });
    // The question, the seven status messages, and the answer added when the task completed.
    expect(stored?.history).toHaveLength(9);
    expect(stored?.history?.at(-1)).toMatchObject({
      role: 'agent',
      parts: [{ kind: 'text', text: ASSISTANT.answer.join(''), metadata: { adk_thought: false } }],
    });
  });

  it('a failure without a message has no status message at all', async () => {
    const events = results(
      (await rawJsonRpc(agentUrl('failing-silent'), 'message/stream', legacyUserMessage('x')))
        .bodies,
    );
    expect(events.at(-1)).toMatchObject({
      kind: 'status-update',
      final: true,
      status: { state: 'failed' },
    });
    expect(events.at(-1)?.status).not.toHaveProperty('message');

    const failing = results(
      (await rawJsonRpc(agentUrl('failing'), 'message/stream', legacyUserMessage('x'))).bodies,
    );
    expect(failing.at(-1)?.status?.message?.parts.map((p) => p.text)).toEqual([FAILING.error]);
  });

  it('the tool-approval request is the last event and names its task', async () => {
    const events = results(
      (await rawJsonRpc(agentUrl('approver'), 'message/stream', legacyUserMessage('x'))).bodies,
    );
    const request = events.at(-1);
    expect(request?.status?.state).toBe('input-required');
    expect(request?.status?.message?.taskId).toBe(events[0]?.id);
    expect(request?.status?.message?.parts[1]).toMatchObject({
      kind: 'data',
      data: {
        type: 'tool-approval',
        reasoning: expect.stringContaining('Ответьте «да»'),
        options: expect.any(Array),
      },
    });
  });

  it('message/send to the blocking agent returns the completed task; message/stream is refused', async () => {
    const sent = results(
      (await rawJsonRpc(agentUrl('blocking'), 'message/send', legacyUserMessage('x'))).bodies,
    );
    expect(sent[0]).toMatchObject({
      kind: 'task',
      status: { state: 'completed' },
      artifacts: [{ artifactId: 'answer', parts: [{ kind: 'text', text: BLOCKING.answer }] }],
    });

    const streamed = await rawJsonRpc(
      agentUrl('blocking'),
      'message/stream',
      legacyUserMessage('x'),
    );
    expect(streamed.bodies[0]).toMatchObject({
      error: { message: expect.stringContaining('requires streaming') },
    });
  });

  it('tasks/get of an unknown task answers a task-not-found error', async () => {
    const { bodies } = await rawJsonRpc(agentUrl('assistant'), 'tasks/get', { id: 'no-such-task' });
    expect(bodies[0]).toMatchObject({
      error: { code: -32001, message: expect.stringContaining('no-such-task') },
    });
  });

  it('accepts a message with an attachment far above the default body limit', async () => {
    const bytes = Buffer.alloc(600 * 1024, 7).toString('base64');
    const params = legacyUserMessage('Посмотри файл');
    const message = params.message as { parts: unknown[] };
    message.parts.push({
      kind: 'file',
      file: { bytes, mimeType: 'application/octet-stream', name: 'big.bin' },
    });
    const events = results(
      (await rawJsonRpc(agentUrl('failing'), 'message/stream', params)).bodies,
    );
    expect(events.at(-1)?.status?.state).toBe('failed');
  });
});

describe('HTTP+JSON 0.3 wire', () => {
  it('POST /v1/message:stream streams the events in the binding form', async () => {
    const response = await fetch(`${agentUrl('failing')}/v1/message:stream`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...auth },
      body: JSON.stringify({
        message: { messageId: 'm-1', role: 'ROLE_USER', content: [{ text: 'x' }] },
      }),
    });
    expect(response.status).toBe(200);
    const events = parseSse(await response.text()) as Record<
      string,
      { status?: { state: string } }
    >[];
    expect(
      events.map((e) => `${Object.keys(e)[0]}:${Object.values(e)[0]?.status?.state ?? ''}`),
    ).toEqual([
      'task:TASK_STATE_SUBMITTED',
      'statusUpdate:TASK_STATE_WORKING',
      'statusUpdate:TASK_STATE_FAILED',
    ]);
    const taskId = (events[0]?.task as unknown as { id: string }).id;
    const stored = await fetch(`${agentUrl('failing')}/v1/tasks/${taskId}`, { headers: auth });
    expect(stored.status).toBe(200);
    expect(await stored.json()).toMatchObject({
      id: taskId,
      status: { state: 'TASK_STATE_FAILED' },
    });
  });
});

describe('access', () => {
  const requests: [string, (url: string, headers: Record<string, string>) => Promise<Response>][] =
    [
      ['card', (url, headers) => fetch(`${url}/.well-known/agent.json`, { headers })],
      ['1.0 card', (url, headers) => fetch(`${url}/.well-known/agent-card.json`, { headers })],
      [
        'JSON-RPC',
        (url, headers) =>
          fetch(url, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json', ...headers },
            body: JSON.stringify({
              jsonrpc: '2.0',
              id: 1,
              method: 'tasks/get',
              params: { id: 'x' },
            }),
          }),
      ],
      ['HTTP+JSON', (url, headers) => fetch(`${url}/v1/tasks/x`, { headers })],
    ];

  it.each(requests)('%s without a token or with a refused one answers 401', async (_name, send) => {
    for (const headers of [
      {} as Record<string, string>,
      { Authorization: 'Bearer not-a-valid-token' },
      { Authorization: 'Basic abc' },
    ]) {
      const response = await send(agentUrl('assistant'), headers);
      expect(response.status).toBe(401);
      expect(response.headers.get('www-authenticate')).toMatch(/^Bearer /);
      expect(await response.json()).toMatchObject({ message: expect.stringMatching(/token/) });
    }
  });

  it('an unknown agent answers 404 (after the token check)', async () => {
    expect((await fetch(`${server.origin}/agents/nobody/.well-known/agent.json`)).status).toBe(401);
    const response = await fetch(`${server.origin}/agents/nobody/.well-known/agent.json`, {
      headers: auth,
    });
    expect(response.status).toBe(404);
    expect(await response.json()).toMatchObject({
      message: 'There is no agent "nobody" on this platform.',
    });
  });

  it('a preflight from the app origin passes without a token; other origins get no CORS headers', async () => {
    const preflight = (origin: string) =>
      fetch(agentUrl('assistant'), {
        method: 'OPTIONS',
        headers: {
          Origin: origin,
          'Access-Control-Request-Method': 'POST',
          'Access-Control-Request-Headers': 'authorization, content-type',
        },
      });
    const allowed = await preflight('zentrova-app://localhost');
    expect(allowed.status).toBe(204);
    expect(allowed.headers.get('access-control-allow-origin')).toBe('zentrova-app://localhost');
    expect(allowed.headers.get('access-control-allow-headers')).toBe('authorization, content-type');

    const foreign = await preflight('https://evil.example');
    expect(foreign.status).toBe(401);
    expect(foreign.headers.get('access-control-allow-origin')).toBeNull();
  });

  it('a JSON-RPC body that is not JSON answers a parse error', async () => {
    const response = await fetch(agentUrl('assistant'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...auth },
      body: '{"jsonrpc": "2.0", ',
    });
    expect(await response.json()).toEqual({
      jsonrpc: '2.0',
      id: null,
      error: { code: -32700, message: 'Invalid JSON payload.' },
    });
  });
});
