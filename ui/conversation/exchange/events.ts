/**
 * A2A events in the plain JSON form of the protocol's 0.3 generation ("kind", state names such as
 * "input-required", parts with `kind` "text" / "data" / "file"), which is what the translator
 * reads and what replies keep in their metadata (history reading understands the same form).
 * The SDK hands its client results over as 1.0 objects for both generations; `fromStreamResponse`
 * and friends turn them into this form without copying any text.
 */
import { Role, TaskState } from '@a2a-js/sdk';
import type { Artifact, Message, Part, StreamResponse, Task, TaskStatus } from '@a2a-js/sdk';

export type A2aState =
  | 'submitted'
  | 'working'
  | 'completed'
  | 'failed'
  | 'canceled'
  | 'input-required'
  | 'rejected'
  | 'auth-required'
  | 'unknown';

export type A2aPart =
  | { kind: 'text'; text: string; metadata?: Record<string, unknown> }
  | { kind: 'data'; data: unknown; metadata?: Record<string, unknown> }
  | {
      kind: 'file';
      /** `size` in bytes for a file the agent sent inline; its bytes are not kept. */
      file: { size?: number; uri?: string; mimeType?: string; name?: string };
      metadata?: Record<string, unknown>;
    };

export interface A2aMessage {
  kind: 'message';
  messageId: string;
  role: 'user' | 'agent';
  parts: A2aPart[];
  contextId?: string;
  taskId?: string;
  metadata?: Record<string, unknown>;
}

export interface A2aStatus {
  state: A2aState;
  message?: A2aMessage;
  timestamp?: string;
}

export interface A2aArtifact {
  artifactId: string;
  name?: string;
  description?: string;
  parts: A2aPart[];
  metadata?: Record<string, unknown>;
}

export interface A2aTask {
  kind: 'task';
  id: string;
  contextId?: string;
  status: A2aStatus;
  artifacts?: A2aArtifact[];
  history?: A2aMessage[];
  metadata?: Record<string, unknown>;
}

export interface A2aStatusUpdate {
  kind: 'status-update';
  taskId?: string;
  contextId?: string;
  status: A2aStatus;
  /** The exchange ends with this event: a terminal state, or a question for the user. */
  final: boolean;
}

export interface A2aArtifactUpdate {
  kind: 'artifact-update';
  taskId?: string;
  contextId?: string;
  artifact: A2aArtifact;
  append?: boolean;
  lastChunk?: boolean;
}

export type A2aEvent = A2aTask | A2aStatusUpdate | A2aArtifactUpdate | A2aMessage;

const STATE_NAMES: Record<number, A2aState> = {
  [TaskState.TASK_STATE_SUBMITTED]: 'submitted',
  [TaskState.TASK_STATE_WORKING]: 'working',
  [TaskState.TASK_STATE_COMPLETED]: 'completed',
  [TaskState.TASK_STATE_FAILED]: 'failed',
  [TaskState.TASK_STATE_CANCELED]: 'canceled',
  [TaskState.TASK_STATE_INPUT_REQUIRED]: 'input-required',
  [TaskState.TASK_STATE_REJECTED]: 'rejected',
  [TaskState.TASK_STATE_AUTH_REQUIRED]: 'auth-required',
};

/**
 * States that end the exchange. "input-required" ends it although an agent of the newer protocol
 * generation keeps its stream open: the user's answer goes out as a new message of the same task.
 * "auth-required" does not: the agent goes on by itself once the user signed in elsewhere.
 */
const FINAL_STATES = new Set<A2aState>([
  'completed',
  'failed',
  'canceled',
  'rejected',
  'input-required',
]);

export function isFinalState(state: A2aState): boolean {
  return FINAL_STATES.has(state);
}

function stateName(state: TaskState | string | undefined): A2aState {
  if (typeof state === 'string') {
    const name = state
      .replace(/^TASK_STATE_/, '')
      .toLowerCase()
      .replaceAll('_', '-');
    return (Object.values(STATE_NAMES) as string[]).includes(name) ? (name as A2aState) : 'unknown';
  }
  return STATE_NAMES[state ?? 0] ?? 'unknown';
}

function optionalMetadata(metadata: unknown): { metadata?: Record<string, unknown> } {
  return metadata && typeof metadata === 'object'
    ? { metadata: metadata as Record<string, unknown> }
    : {};
}

/**
 * `{[key]: value}` for a non-empty string, else nothing. The SDK hands some fields over as the
 * agent wrote them (its 0.3 layer does not check types), so a number where an id goes is dropped
 * here rather than reaching code that reads it as text.
 */
function nonEmpty<K extends string>(key: K, value: unknown): Partial<Record<K, string>> {
  return typeof value === 'string' && value !== '' ? ({ [key]: value } as Record<K, string>) : {};
}

/** Text the agent sent where text goes; anything else counts as no text. */
function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function fromPart(part: Part): A2aPart {
  const content = part.content;
  const metadata = optionalMetadata(part.metadata);
  switch (content?.$case) {
    case 'text':
      return { kind: 'text', text: textOf(content.value), ...metadata };
    case 'data':
      return { kind: 'data', data: content.value, ...metadata };
    case 'raw':
    case 'url': {
      // A file's bytes are never kept with a reply (its metadata is saved and held with every
      // chat message): the part keeps the file's name, type and size.
      const file = {
        ...(content.$case === 'raw'
          ? { size: content.value?.length ?? 0 }
          : { ...nonEmpty('uri', content.value) }),
        ...nonEmpty('mimeType', part.mediaType),
        ...nonEmpty('name', part.filename),
      };
      return { kind: 'file', file, ...metadata };
    }
    default:
      // A part without content carries nothing the app shows; an empty text keeps the list whole.
      return { kind: 'text', text: '', ...metadata };
  }
}

export function fromMessage(message: Message): A2aMessage {
  return {
    kind: 'message',
    messageId: textOf(message.messageId),
    role: message.role === Role.ROLE_USER ? 'user' : 'agent',
    parts: (message.parts ?? []).map(fromPart),
    ...nonEmpty('contextId', message.contextId),
    ...nonEmpty('taskId', message.taskId),
    ...optionalMetadata(message.metadata),
  };
}

function fromStatus(status: TaskStatus | undefined): A2aStatus {
  return {
    state: stateName(status?.state),
    ...(status?.message ? { message: fromMessage(status.message) } : {}),
    ...nonEmpty('timestamp', status?.timestamp),
  };
}

export function fromArtifact(artifact: Artifact): A2aArtifact {
  return {
    artifactId: textOf(artifact.artifactId),
    ...nonEmpty('name', artifact.name),
    ...nonEmpty('description', artifact.description),
    parts: (artifact.parts ?? []).map(fromPart),
    ...optionalMetadata(artifact.metadata),
  };
}

export function fromTask(task: Task): A2aTask {
  return {
    kind: 'task',
    id: textOf(task.id),
    ...nonEmpty('contextId', task.contextId),
    status: fromStatus(task.status),
    artifacts: (task.artifacts ?? []).map(fromArtifact),
    history: (task.history ?? []).map(fromMessage),
    ...optionalMetadata(task.metadata),
  };
}

/** Raised for a stream event the app cannot read; the exchange ends with its text. */
export class UnreadableEventError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'UnreadableEventError';
  }
}

export function fromStreamResponse(response: StreamResponse): A2aEvent {
  const payload = response?.payload;
  switch (payload?.$case) {
    case 'task':
      return fromTask(payload.value);
    case 'message':
      return fromMessage(payload.value);
    case 'statusUpdate': {
      const status = fromStatus(payload.value.status);
      return {
        kind: 'status-update',
        ...nonEmpty('taskId', payload.value.taskId),
        ...nonEmpty('contextId', payload.value.contextId),
        status,
        final: isFinalState(status.state),
      };
    }
    case 'artifactUpdate': {
      const artifact = payload.value.artifact;
      if (!artifact)
        throw new UnreadableEventError('The agent sent an artifact update without an artifact');
      return {
        kind: 'artifact-update',
        ...nonEmpty('taskId', payload.value.taskId),
        ...nonEmpty('contextId', payload.value.contextId),
        artifact: fromArtifact(artifact),
        append: payload.value.append,
        lastChunk: payload.value.lastChunk,
      };
    }
    default:
      throw new UnreadableEventError('The agent sent an event of an unknown kind');
  }
}
