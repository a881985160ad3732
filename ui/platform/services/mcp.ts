import { mcpServerAnswerSchema, type McpServerAnswer } from '../records/mcpServer';
import { parsePayload } from '../records/payload';
import type { PlatformClient } from './client';
import { pathSegment } from './pathSegment';
import { requireProjectId } from './projectId';

/** The whole answer; the details view reads `mcpServer`. */
export async function getMcpServer(
  client: PlatformClient,
  projectId: string,
  id: string,
  signal?: AbortSignal,
): Promise<McpServerAnswer> {
  const project = requireProjectId('getMcpServer', projectId);
  const { data } = await client.get({
    url: `/${project}/mcpServers/${pathSegment('getMcpServer', 'MCP server id', id)}`,
    signal,
  });
  return parsePayload('getMcpServer', mcpServerAnswerSchema, data);
}
