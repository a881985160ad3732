import { convertTask } from '../conversation/historyConversion';
import type { ChatMessage } from '../conversation/message';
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

/**
 * One anchor's messages: the first of its candidate tasks (newest regeneration first) that the
 * agent gives. Nothing when every candidate fails; the anchor is then left out of the chat.
 */
export async function loadAnchor(
  anchor: SessionAnchor,
  fetchTask: TaskFetcher,
): Promise<LoadedAnchor | undefined> {
  for (const taskId of anchorCandidates(anchor)) {
    let task: unknown;
    try {
      task = await fetchTask(taskId);
    } catch {
      continue;
    }
    if (typeof task !== 'object' || task === null) continue;
    const converted = convertTask(task);
    const id = typeof converted.id === 'string' && converted.id !== '' ? converted.id : taskId;
    return { messages: converted.messages, taskId: id, state: statusState(converted.status) };
  }
  return undefined;
}

/** The anchors `from` to `to − 1`, loaded in order and their messages joined. */
async function loadRange(
  anchors: readonly SessionAnchor[],
  from: number,
  to: number,
  fetchTask: TaskFetcher,
): Promise<{ messages: ChatMessage[]; last: LoadedAnchor | undefined }> {
  const messages: ChatMessage[] = [];
  let last: LoadedAnchor | undefined;
  for (const anchor of anchors.slice(from, to)) {
    const loaded = await loadAnchor(anchor, fetchTask);
    if (!loaded) continue;
    messages.push(...loaded.messages);
    last = loaded;
  }
  return { messages, last };
}

export interface NewestPage {
  messages: ChatMessage[];
  windowStart: number;
  /** Set when the newest loaded task is still running, so the chat re-attaches to it. */
  resumeTaskId: string | undefined;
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
  const { messages, last } = await loadRange(anchors, windowStart, anchors.length, fetchTask);
  const running = last !== undefined && last.state !== undefined && RUNNING_STATES.has(last.state);
  return { messages, windowStart, resumeTaskId: running ? last.taskId : undefined };
}

export interface OlderPage {
  messages: ChatMessage[];
  windowStart: number;
}

/** The page before `windowStart`; nothing when the window already starts at the first anchor. */
export async function loadOlderPage(
  anchors: readonly SessionAnchor[],
  windowStart: number,
  fetchTask: TaskFetcher,
): Promise<OlderPage | undefined> {
  if (windowStart <= 0) return undefined;
  const from = Math.max(0, windowStart - HISTORY_PAGE_ANCHORS);
  const { messages } = await loadRange(anchors, from, windowStart, fetchTask);
  return { messages, windowStart: from };
}
