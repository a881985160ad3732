import { convertTask } from '../conversation/historyConversion';
import { getMessageParts, type ChatMessage, type ChatMessagePart } from '../conversation/message';
import { withPreviousVersions } from '../conversation/versions';
import type { SessionAnchor } from './chatRecord';
import { anchorCandidates } from './sessionAnchors';

/**
 * Paged history of a platform chat. The session lists the tasks that answered the chat (its
 * anchors); the messages stay with the agent and are read task by task through "tasks/get".
 * A chat opens on its newest anchors and loads older ones as the user scrolls up.
 */

/** Anchors per history page. */
export const HISTORY_PAGE_ANCHORS = 12;

/** Placeholder rows per anchor while the first page loads: the question and the reply. */
export const SKELETON_ROWS_PER_ANCHOR = 2;

/** Reads one A2A task by id from the chat's agent; rejects when the agent cannot give it. */
export type TaskFetcher = (taskId: string) => Promise<unknown>;

export interface LoadedAnchor {
  messages: ChatMessage[];
  taskId: string;
  /** The task's status state as the agent reported it. */
  state: string | undefined;
}

const RUNNING_STATES = new Set([
  'submitted',
  'working',
  'TASK_STATE_SUBMITTED',
  'TASK_STATE_WORKING',
]);

function statusState(status: unknown): string | undefined {
  const state = (status as { state?: unknown } | null | undefined)?.state;
  return typeof state === 'string' ? state : undefined;
}

/** A task of the chat's agent as "tasks/get" gave it, converted; nothing when it cannot be read. */
async function loadTask(taskId: string, fetchTask: TaskFetcher): Promise<LoadedAnchor | undefined> {
  let task: unknown;
  try {
    task = await fetchTask(taskId);
  } catch {
    return undefined;
  }
  if (typeof task !== 'object' || task === null) return undefined;
  const converted = convertTask(task);
  const id = typeof converted.id === 'string' && converted.id !== '' ? converted.id : taskId;
  return { messages: converted.messages, taskId: id, state: statusState(converted.status) };
}

/** The parts of the last reply among `messages`, when there is one. */
function replyParts(messages: readonly ChatMessage[]): ChatMessagePart[] | undefined {
  const reply = messages.findLast((message) => message.role === 'assistant');
  return reply ? getMessageParts(reply) : undefined;
}

/**
 * One anchor's messages: the first of its candidate tasks (newest regeneration first) that the
 * agent gives. Nothing when every candidate fails; the caller then shows that part of the history
 * as missing. The tasks older than the one shown are the earlier versions of its reply: they are
 * read as well and put on the reply as its `previousVersions` (oldest first), so a reopened chat
 * offers every version, not only the session that made them. An older version the agent no
 * longer gives is left out.
 */
export async function loadAnchor(
  anchor: SessionAnchor,
  fetchTask: TaskFetcher,
): Promise<LoadedAnchor | undefined> {
  const candidates = anchorCandidates(anchor);
  for (const [position, taskId] of candidates.entries()) {
    const loaded = await loadTask(taskId, fetchTask);
    if (!loaded) continue;
    const older = candidates.slice(position + 1).reverse();
    if (older.length === 0) return loaded;
    const versions = (await Promise.all(older.map((id) => loadTask(id, fetchTask)))).flatMap(
      (version) => {
        const parts = version && replyParts(version.messages);
        return parts && parts.length > 0 ? [parts] : [];
      },
    );
    return versions.length === 0
      ? loaded
      : { ...loaded, messages: withPreviousVersions(loaded.messages, versions) };
  }
  return undefined;
}

/** Anchors of a range that loaded, by their index in the chat's anchor list, and those that did not. */
export interface LoadedRange {
  messages: ChatMessage[];
  /** The newest anchor of the range that loaded. */
  last: LoadedAnchor | undefined;
  /** Indexes of the anchors whose every task failed to load, in order. */
  failed: number[];
  /** The anchor index of each loaded message, by message id. */
  anchorOf: Map<string, number>;
}

/** The anchors of `indexes` (ascending), loaded in order and their messages joined. */
export async function loadAnchorsAt(
  anchors: readonly SessionAnchor[],
  indexes: readonly number[],
  fetchTask: TaskFetcher,
): Promise<LoadedRange> {
  const range: LoadedRange = { messages: [], last: undefined, failed: [], anchorOf: new Map() };
  for (const index of indexes) {
    const anchor = anchors[index];
    const loaded = anchor && (await loadAnchor(anchor, fetchTask));
    if (!loaded) {
      range.failed.push(index);
      continue;
    }
    range.messages.push(...loaded.messages);
    for (const message of loaded.messages) range.anchorOf.set(message.id, index);
    range.last = loaded;
  }
  return range;
}

/** The anchors `from` to `to − 1`, loaded in order and their messages joined. */
function loadRange(
  anchors: readonly SessionAnchor[],
  from: number,
  to: number,
  fetchTask: TaskFetcher,
): Promise<LoadedRange> {
  const indexes = Array.from({ length: Math.max(0, to - from) }, (_, offset) => from + offset);
  return loadAnchorsAt(anchors, indexes, fetchTask);
}

/** Whether a task in this state is still being answered, so the chat re-attaches to it. */
export function isRunningState(state: string | undefined): boolean {
  return state !== undefined && RUNNING_STATES.has(state);
}

export interface NewestPage {
  messages: ChatMessage[];
  windowStart: number;
  /** Set when the newest loaded task is still running, so the chat re-attaches to it. */
  resumeTaskId: string | undefined;
  /** Anchors of the page that could not be loaded. */
  failed: number[];
  anchorOf: Map<string, number>;
}

export function newestWindowStart(anchorCount: number): number {
  return Math.max(0, anchorCount - HISTORY_PAGE_ANCHORS);
}

/** Placeholder rows shown while the newest page of `anchorCount` anchors loads. */
export function historySkeletonCount(anchorCount: number): number {
  return SKELETON_ROWS_PER_ANCHOR * Math.min(HISTORY_PAGE_ANCHORS, anchorCount);
}

/** The newest page: the last twelve anchors. */
export async function loadNewestPage(
  anchors: readonly SessionAnchor[],
  fetchTask: TaskFetcher,
): Promise<NewestPage> {
  const windowStart = newestWindowStart(anchors.length);
  const { messages, last, failed, anchorOf } = await loadRange(
    anchors,
    windowStart,
    anchors.length,
    fetchTask,
  );
  const running = last !== undefined && isRunningState(last.state);
  return {
    messages,
    windowStart,
    resumeTaskId: running ? last.taskId : undefined,
    failed,
    anchorOf,
  };
}

export interface OlderPage {
  messages: ChatMessage[];
  windowStart: number;
  failed: number[];
  anchorOf: Map<string, number>;
}

/** The page before `windowStart`; nothing when the window already starts at the first anchor. */
export async function loadOlderPage(
  anchors: readonly SessionAnchor[],
  windowStart: number,
  fetchTask: TaskFetcher,
): Promise<OlderPage | undefined> {
  if (windowStart <= 0) return undefined;
  const from = Math.max(0, windowStart - HISTORY_PAGE_ANCHORS);
  const { messages, failed, anchorOf } = await loadRange(anchors, from, windowStart, fetchTask);
  return { messages, windowStart: from, failed, anchorOf };
}
