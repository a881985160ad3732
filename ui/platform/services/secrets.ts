import { parsePayload } from '../records/payload';
import { secretsAnswerSchema, type Secret } from '../records/secret';
import type { PlatformClient } from './client';
import { requireProjectId } from './projectId';

/** The project's secrets with all their versions (`depth` -1); an answer without a list is empty. */
export async function getSecrets(
  client: PlatformClient,
  projectId: string,
  signal?: AbortSignal,
): Promise<Secret[]> {
  const project = requireProjectId('getSecrets', projectId);
  const { data } = await client.get({
    url: '/secret/',
    params: { projectId: project, depth: -1 },
    signal,
  });
  return parsePayload('getSecrets', secretsAnswerSchema, data).secrets;
}
