import {
  agentAnswerSchema,
  agentPageSchema,
  createAgentAnswerSchema,
  type AgentAnswer,
  type AgentPage,
  type CreateAgentAnswer,
} from '../records/agent';
import type { AgentCreationBody } from '../records/agentCreation';
import type { AgentStatus } from '../records/enums';
import { parsePayload } from '../records/payload';
import type { PlatformClient } from './client';
import { pathSegment } from './pathSegment';
import { requireProjectId } from './projectId';

export interface AgentListParams {
  offset?: number;
  limit?: number;
  /** Left out when absent; an empty text is sent empty. */
  search?: string;
  /** Sent as one `statuses` parameter per status, in this order. */
  statuses?: readonly AgentStatus[];
}

export async function getAgents(
  client: PlatformClient,
  projectId: string,
  params: AgentListParams,
  signal?: AbortSignal,
): Promise<AgentPage> {
  const project = requireProjectId('getAgents', projectId);
  const { data } = await client.get({
    url: `/${project}/agents`,
    params: {
      offset: params.offset,
      limit: params.limit,
      search: params.search,
      statuses: params.statuses ? [...params.statuses] : undefined,
    },
    signal,
  });
  return parsePayload('getAgents', agentPageSchema, data);
}

/** The whole answer; screens read `agent`. */
export async function getAgent(
  client: PlatformClient,
  projectId: string,
  id: string,
  signal?: AbortSignal,
): Promise<AgentAnswer> {
  const project = requireProjectId('getAgent', projectId);
  const { data } = await client.get({
    url: `/${project}/agents/${pathSegment('getAgent', 'agent id', id)}`,
    signal,
  });
  return parsePayload('getAgent', agentAnswerSchema, data);
}

/** Launches an agent; the caller reads `agentId` of the answer. */
export async function createAgent(
  client: PlatformClient,
  projectId: string,
  body: AgentCreationBody,
  signal?: AbortSignal,
): Promise<CreateAgentAnswer> {
  const project = requireProjectId('createAgent', projectId);
  const { data } = await client.post({ url: `/${project}/agents`, body, signal });
  return parsePayload('createAgent', createAgentAnswerSchema, data);
}

/** Deletes an agent and resolves with the very record it was given, whatever the platform answers. */
export async function deleteAgent<A extends { id?: string }>(
  client: PlatformClient,
  projectId: string,
  agent: A,
  signal?: AbortSignal,
): Promise<A> {
  const project = requireProjectId('deleteAgent', projectId);
  await client.delete({
    url: `/${project}/agents/${pathSegment('deleteAgent', 'agent id', agent.id)}`,
    signal,
  });
  return agent;
}
