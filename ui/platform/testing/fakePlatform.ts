import { createPlatformServices } from '../services';
import type { PlatformClient, PlatformClients, PlatformRequest } from '../services/client';

/** One request as a fake client received it. */
export interface RecordedRequest {
  client: keyof PlatformClients;
  method: 'GET' | 'POST' | 'PATCH' | 'DELETE';
  url: string;
  params?: Record<string, unknown>;
  body?: unknown;
}

export type FakeRoute = (request: RecordedRequest) => unknown;

/**
 * Platform clients answered in memory by `route`, for tests of the query layer. Every request is
 * recorded in order; a route that throws (or rejects) makes the request fail with that error.
 */
export function createFakePlatform(route: FakeRoute) {
  const requests: RecordedRequest[] = [];
  const client = (name: keyof PlatformClients): PlatformClient => {
    const send = (method: RecordedRequest['method']) => async (request: PlatformRequest) => {
      const recorded: RecordedRequest = { client: name, method, url: request.url };
      if (request.params) recorded.params = request.params;
      if (request.body !== undefined) recorded.body = request.body;
      requests.push(recorded);
      // A route may answer later (a promise), to hold a request while a test looks at the screen.
      return { data: structuredClone(await route(recorded)) };
    };
    return { get: send('GET'), post: send('POST'), patch: send('PATCH'), delete: send('DELETE') };
  };
  const clients: PlatformClients = {
    consoleClient: client('consoleClient'),
    agentsClient: client('agentsClient'),
    secretsClient: client('secretsClient'),
  };
  return { requests, clients, services: createPlatformServices(clients) };
}
