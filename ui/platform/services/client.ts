/**
 * What the services need from a REST client: one request in, the decoded body as `data` out. The
 * program's clients (`consoleClient`, `agentsClient`, `secretsClient`) fit this shape; tests may
 * pass their own.
 */
export interface PlatformRequest {
  /** Path relative to the client's base. */
  url: string;
  params?: Record<string, unknown>;
  body?: unknown;
  signal?: AbortSignal;
  /** How long the call may take; the REST client's 30 s when absent. */
  timeoutMs?: number;
}

export interface PlatformClient {
  get(request: PlatformRequest): Promise<{ data: unknown }>;
  post(request: PlatformRequest): Promise<{ data: unknown }>;
  patch(request: PlatformRequest): Promise<{ data: unknown }>;
  delete(request: PlatformRequest): Promise<{ data: unknown }>;
}

export interface PlatformClients {
  /** The console gateway: the user's home page. */
  consoleClient: PlatformClient;
  /** Agents, catalog, MCP servers and sessions. */
  agentsClient: PlatformClient;
  /** The secret store. */
  secretsClient: PlatformClient;
}
