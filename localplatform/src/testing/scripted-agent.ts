/**
 * Small scripted A2A agents for tests of a client's fault handling: each one serves a card (or a
 * broken one) and answers "message/stream" with exactly the bytes its script writes, so a test can
 * send garbage lines, truncated events or drop the connection mid-answer. They listen on an
 * ephemeral port of 127.0.0.1, answer nothing else, and `close` ends every open connection.
 */
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface StreamWriter {
  /** Writes raw bytes of the event stream. */
  raw(text: string): void;
  /** Writes one JSON-RPC result as an SSE event. */
  event(result: unknown): void;
  /** Ends the response normally. */
  end(): void;
  /** Drops the connection without ending the response. */
  drop(): void;
  /** Whether the client has gone (it closed the connection). */
  gone(): boolean;
  pause(ms: number): Promise<void>;
}

export interface AgentScript {
  /** The card: a JSON object, "missing" (404 on every card path), or "html". */
  card?: Record<string, unknown> | 'missing' | 'html';
  /** Answers every card path with a 302 to this URL instead. */
  cardRedirect?: string;
  /** Answered to "agent/getAuthenticatedExtendedCard". */
  extendedCard?: Record<string, unknown>;
  /** Answers a JSON-RPC request; by default a stream the script writes. */
  answer?: (request: { id: unknown; method: string }, res: ServerResponse) => void;
  stream?: (writer: StreamWriter) => Promise<void>;
}

/** One request a scripted agent received, as a test checks where the user's token went. */
export interface ReceivedRequest {
  method: string;
  /** Path and query as the request named them. */
  url: string;
  /** The Authorization header, when there was one. */
  authorization?: string;
}

export interface ScriptedAgents {
  /** Public URL of the agent named `name`. */
  url(name: string): string;
  /** Origin of the server, "http://127.0.0.1:<port>". */
  readonly origin: string;
  /** Every request the server received so far, in order. */
  readonly received: readonly ReceivedRequest[];
  close(): Promise<void>;
}

export function legacyCard(url: string): Record<string, unknown> {
  return {
    protocolVersion: '0.3.0',
    name: 'Scripted agent',
    description: 'Answers with a fixed script',
    url,
    preferredTransport: 'JSONRPC',
    version: '1.0.0',
    capabilities: { streaming: true },
    defaultInputModes: ['text/plain'],
    defaultOutputModes: ['text/plain'],
    skills: [],
  };
}

async function readBody(req: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks).toString('utf8');
}

export async function startScriptedAgents(
  scripts: Record<string, AgentScript>,
): Promise<ScriptedAgents> {
  let origin = '';
  const received: ReceivedRequest[] = [];
  const server = createServer((req, res) => {
    // A page's own fetch (a test's DOM, a browser) may call agents of another origin, as the
    // app's page does; preflights are answered and not recorded.
    res.setHeader('access-control-allow-origin', '*');
    if (req.method === 'OPTIONS') {
      res
        .writeHead(204, {
          'access-control-allow-methods': 'GET, POST',
          'access-control-allow-headers': req.headers['access-control-request-headers'] ?? '*',
        })
        .end();
      return;
    }
    received.push({
      method: req.method ?? '',
      url: req.url ?? '',
      ...(req.headers.authorization ? { authorization: req.headers.authorization } : {}),
    });
    void (async () => {
      const [, name = '', ...rest] = (req.url ?? '/').split('?')[0]!.split('/');
      const script = scripts[name];
      const path = `/${rest.join('/')}`;
      if (!script) {
        res.writeHead(404).end();
        return;
      }
      if (req.method === 'GET' && path.startsWith('/.well-known/')) {
        if (script.cardRedirect) {
          res.writeHead(302, { location: script.cardRedirect }).end();
          return;
        }
        const card = script.card ?? legacyCard(`${origin}/${name}`);
        if (card === 'missing')
          res.writeHead(404, { 'content-type': 'text/plain' }).end('Not Found');
        else if (card === 'html')
          res
            .writeHead(200, { 'content-type': 'text/html' })
            .end('<!doctype html><title>Portal</title>');
        else res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(card));
        return;
      }
      if (req.method !== 'POST') {
        res.writeHead(405).end();
        return;
      }
      const request = JSON.parse(await readBody(req)) as { id: unknown; method: string };
      if (script.extendedCard && request.method === 'agent/getAuthenticatedExtendedCard') {
        res
          .writeHead(200, { 'content-type': 'application/json' })
          .end(JSON.stringify({ jsonrpc: '2.0', id: request.id, result: script.extendedCard }));
        return;
      }
      if (script.answer) {
        script.answer(request, res);
        return;
      }
      res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
      let clientGone = false;
      res.on('close', () => {
        if (!res.writableFinished) clientGone = true;
      });
      const writer: StreamWriter = {
        raw: (text) => res.write(text),
        event: (result) =>
          res.write(`data: ${JSON.stringify({ jsonrpc: '2.0', id: request.id, result })}\n\n`),
        end: () => res.end(),
        drop: () => res.socket?.destroy(),
        gone: () => clientGone,
        pause: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
      };
      await script.stream?.(writer);
      if (!res.writableEnded && !res.destroyed) res.end();
    })().catch(() => res.socket?.destroy());
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    url: (name) => `${origin}/${name}`,
    origin,
    received,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** 0.3 JSON-RPC results, for scripts. */
export const events = {
  task: (id = 'task-1') => ({
    kind: 'task',
    id,
    contextId: 'ctx',
    status: { state: 'submitted' },
  }),
  artifact: (text: string, taskId = 'task-1') => ({
    kind: 'artifact-update',
    taskId,
    contextId: 'ctx',
    artifact: { artifactId: 'answer', parts: [{ kind: 'text', text }] },
  }),
  status: (state: string, final: boolean, taskId = 'task-1') => ({
    kind: 'status-update',
    taskId,
    contextId: 'ctx',
    status: { state },
    final,
  }),
};
