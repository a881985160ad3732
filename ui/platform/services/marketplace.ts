import {
  catalogAgentAnswerSchema,
  catalogPageSchema,
  type CatalogPage,
  type PredefinedAgent,
} from '../records/marketplace';
import { parsePayload } from '../records/payload';
import type { PlatformClient } from './client';
import { pathSegment } from './pathSegment';
import { requireProjectId } from './projectId';

export interface CatalogListParams {
  offset?: number;
  limit?: number;
  /** The search text; always sent, empty when there is none. */
  name?: string;
}

export async function getCatalogAgents(
  client: PlatformClient,
  projectId: string,
  params: CatalogListParams,
  signal?: AbortSignal,
): Promise<CatalogPage> {
  const project = requireProjectId('getCatalogAgents', projectId);
  const { data } = await client.get({
    url: `/${project}/marketplace/agents`,
    params: { offset: params.offset, limit: params.limit, name: params.name ?? '' },
    signal,
  });
  return parsePayload('getCatalogAgents', catalogPageSchema, data);
}

/** The catalog entry, or nothing when the answer carries none. */
export async function getCatalogAgent(
  client: PlatformClient,
  projectId: string,
  id: string,
  signal?: AbortSignal,
): Promise<PredefinedAgent | undefined> {
  const project = requireProjectId('getCatalogAgent', projectId);
  const { data } = await client.get({
    url: `/${project}/marketplace/agents/${pathSegment('getCatalogAgent', 'catalog agent id', id)}`,
    signal,
  });
  return parsePayload('getCatalogAgent', catalogAgentAnswerSchema, data).predefinedAgent;
}
