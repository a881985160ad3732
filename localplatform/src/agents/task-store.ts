/**
 * The task store of a demo agent: the SDK's in-memory store, plus two rules. When a task completes,
 * the text of its answer artifact is added to the task's history as the agent's last message, so
 * that "tasks/get" gives what a chat reopened later shows: the question first, the answer last.
 * And every history message keeps the time it arrived (`metadata.timestamp`, the time of the status
 * that brought it), so a reader can tell how long the agent reasoned.
 *
 * The SDK's history only collects status messages. An agent could repeat its answer in the final
 * status message, but clients read status text as reasoning unless the part is marked as answer,
 * and the 0.3 HTTP+JSON binding drops that mark.
 */
import { Role, TaskState, type Message, type Task } from '@a2a-js/sdk';
import { InMemoryTaskStore, type ServerCallContext } from '@a2a-js/sdk/server';
import { ANSWER, ANSWER_ARTIFACT_ID, textPart } from './turn';

export class AgentTaskStore extends InMemoryTaskStore {
  override async save(task: Task, context: ServerCallContext): Promise<void> {
    const earlier = await this.load(task.id, context);
    return super.save(withHistoryTimes(withAnswerInHistory(task), earlier), context);
  }
}

/**
 * Each history message stamped with the time it was first saved: the time it had in `earlier` (the
 * stored task, whose messages the agent's own copy does not carry stamps for), else the task
 * status's time. Messages that carry a time of their own keep it.
 */
export function withHistoryTimes(task: Task, earlier: Task | undefined): Task {
  const known = new Map<string, unknown>();
  for (const message of earlier?.history ?? []) {
    const time: unknown = message.metadata?.timestamp;
    if (time !== undefined) known.set(message.messageId, time);
  }
  const now = task.status?.timestamp || new Date().toISOString();
  const history = task.history.map((message) => {
    if (message.metadata?.timestamp !== undefined) return message;
    const timestamp = known.get(message.messageId) ?? now;
    return { ...message, metadata: { ...message.metadata, timestamp } };
  });
  return { ...task, history };
}

export function withAnswerInHistory(task: Task): Task {
  if (task.status?.state !== TaskState.TASK_STATE_COMPLETED) return task;
  const answer = task.artifacts
    .find((artifact) => artifact.artifactId === ANSWER_ARTIFACT_ID)
    ?.parts.map((part) => (part.content?.$case === 'text' ? part.content.value : ''))
    .join('');
  const messageId = `${task.id}-answer`;
  if (!answer || task.history.some((message) => message.messageId === messageId)) return task;
  const message: Message = {
    messageId,
    contextId: task.contextId,
    taskId: task.id,
    role: Role.ROLE_AGENT,
    parts: [textPart(answer, ANSWER)],
    metadata: undefined,
    extensions: [],
    referenceTaskIds: [],
  };
  return { ...task, history: [...task.history, message] };
}
