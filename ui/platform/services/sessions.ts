import { parsePayload } from '../records/payload';
import {
  sessionAnswerSchema,
  sessionPageSchema,
  type SessionAnswer,
  type SessionCreation,
  type SessionPage,
  type SessionUpdate,
} from '../records/session';
import type { PlatformClient } from './client';
import { pathSegment } from './pathSegment';
import { requireProjectId } from './projectId';

/** Sessions of one agent (`agentId`) or matching a search text (`search`), one page at a time. */
export interface SessionSearchParams {
  offset?: number;
  limit?: number;
  agentId?: string;
  search?: string;
}

const sessionsPath = (project: string) => `/${project}/zentrova/sessions`;

export async function searchSessions(
  client: PlatformClient,
  projectId: string,
  params: SessionSearchParams,
  signal?: AbortSignal,
): Promise<SessionPage> {
  const project = requireProjectId('searchSessions', projectId);
  const { data } = await client.get({ url: sessionsPath(project), params: { ...params }, signal });
  return parsePayload('searchSessions', sessionPageSchema, data);
}

/** Creates the session of a new chat; the caller reads `session`. */
export async function createSession(
  client: PlatformClient,
  projectId: string,
  body: SessionCreation,
  signal?: AbortSignal,
): Promise<SessionAnswer> {
  const project = requireProjectId('createSession', projectId);
  const { data } = await client.post({ url: sessionsPath(project), body, signal });
  return parsePayload('createSession', sessionAnswerSchema, data);
}

export async function getSession(
  client: PlatformClient,
  projectId: string,
  id: string,
  signal?: AbortSignal,
): Promise<SessionAnswer> {
  const project = requireProjectId('getSession', projectId);
  const { data } = await client.get({
    url: `${sessionsPath(project)}/${pathSegment('getSession', 'session id', id)}`,
    signal,
  });
  return parsePayload('getSession', sessionAnswerSchema, data);
}

/** Renames a session; the answer is passed on unread. */
export async function updateSession(
  client: PlatformClient,
  projectId: string,
  id: string,
  body: SessionUpdate,
  signal?: AbortSignal,
): Promise<unknown> {
  const project = requireProjectId('updateSession', projectId);
  const { data } = await client.patch({
    url: `${sessionsPath(project)}/${pathSegment('updateSession', 'session id', id)}`,
    body,
    signal,
  });
  return data;
}

export async function deleteSession(
  client: PlatformClient,
  projectId: string,
  id: string,
  signal?: AbortSignal,
): Promise<void> {
  const project = requireProjectId('deleteSession', projectId);
  await client.delete({
    url: `${sessionsPath(project)}/${pathSegment('deleteSession', 'session id', id)}`,
    signal,
  });
}

/** Registers an A2A task with the session as soon as the exchange reports the task's id. */
export async function addSessionTask(
  client: PlatformClient,
  projectId: string,
  sessionId: string,
  taskId: string,
  signal?: AbortSignal,
): Promise<void> {
  const project = requireProjectId('addSessionTask', projectId);
  await client.post({
    url: `${sessionsPath(project)}/${pathSegment('addSessionTask', 'session id', sessionId)}/tasks`,
    body: { taskId },
    signal,
  });
}

/** Tells the platform that a task is answered anew; the answer is passed on unread. */
export async function regenerateSessionTask(
  client: PlatformClient,
  projectId: string,
  sessionId: string,
  taskId: string,
  signal?: AbortSignal,
): Promise<unknown> {
  const project = requireProjectId('regenerateSessionTask', projectId);
  const session = pathSegment('regenerateSessionTask', 'session id', sessionId);
  const task = pathSegment('regenerateSessionTask', 'task id', taskId);
  const { data } = await client.post({
    url: `${sessionsPath(project)}/${session}/tasks/${task}/regenerate`,
    body: {},
    signal,
  });
  return data;
}
