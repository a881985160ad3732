import { NESTED_TASK_ID_KEYS, TASK_ID_KEYS } from '../platform/records/anchor-keys';
import type { SessionAnchor } from './chatRecord';

/**
 * Reading a platform session's anchors. Gateways in front of the platform spell the anchor list
 * and its keys in several ways (camel case, snake case, nested task objects, bare ids), so every
 * accepted form is read here and anything else is dropped rather than failing the chat.
 */

type Loose = Record<string, unknown>;

const REGENERATION_KEYS = [
  'regeneratedTasksId',
  'regenerated_tasks_id',
  'regeneratedTaskIds',
  'regenerated_task_ids',
] as const;

function asObject(value: unknown): Loose | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Loose)
    : undefined;
}

/** The value of the first key that is present (not undefined) on the object. */
function firstPresent(object: Loose, keys: readonly string[]): unknown {
  for (const key of keys) if (object[key] !== undefined) return object[key];
  return undefined;
}

function nonBlank(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed;
}

function idText(value: unknown): string | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return nonBlank(value);
}

function objectTaskId(anchor: Loose): string | undefined {
  const direct = nonBlank(firstPresent(anchor, TASK_ID_KEYS));
  if (direct) return direct;
  const task = asObject(anchor.task);
  const nested = task ? nonBlank(firstPresent(task, NESTED_TASK_ID_KEYS)) : undefined;
  return nested ?? nonBlank(anchor.id);
}

function regenerations(anchor: Loose): string[] {
  const list = firstPresent(anchor, REGENERATION_KEYS);
  if (!Array.isArray(list)) return [];
  const ids: string[] = [];
  for (const entry of list) {
    if (typeof entry === 'string' && entry !== '') ids.push(entry);
    else if (typeof entry === 'number' && Number.isFinite(entry)) ids.push(String(entry));
  }
  return ids;
}

function readAnchor(value: unknown): SessionAnchor | undefined {
  const object = asObject(value);
  if (!object) {
    const taskId = idText(value);
    return taskId ? { taskId, regeneratedTasksId: [] } : undefined;
  }
  const taskId = objectTaskId(object);
  return taskId ? { taskId, regeneratedTasksId: regenerations(object) } : undefined;
}

/**
 * The anchors of an opened session, oldest first: from the first present of `messageAnchors`
 * and `message_anchors` when it is a non-empty list, else a single anchor for the session's last
 * task (`lastTaskId`, `last_task_id`), else none.
 */
export function readSessionAnchors(session: Loose): SessionAnchor[] {
  const list = firstPresent(session, ['messageAnchors', 'message_anchors']);
  if (Array.isArray(list) && list.length > 0) {
    const anchors = list.map(readAnchor).filter((anchor) => anchor !== undefined);
    if (anchors.length > 0) return anchors;
  }
  const lastTaskId = nonBlank(firstPresent(session, ['lastTaskId', 'last_task_id']));
  return lastTaskId ? [{ taskId: lastTaskId, regeneratedTasksId: [] }] : [];
}

/**
 * The task ids under which an anchor's reply may be found, best first: its regenerations from
 * the newest to the oldest (trimmed, blank ones skipped), then its own task, without repeats.
 */
export function anchorCandidates(anchor: SessionAnchor): string[] {
  const ids = [...anchor.regeneratedTasksId].reverse().concat(anchor.taskId);
  const seen = new Set<string>();
  for (const id of ids) {
    const trimmed = id.trim();
    if (trimmed !== '') seen.add(trimmed);
  }
  return [...seen];
}
