import type { ChatMessage } from '../conversation/message';

/**
 * The chat panel's reports to the platform session during an exchange: which task answered the
 * last question, and that a reply is being regenerated. The session's anchors are what lets a
 * reopened chat find its history, but a report that fails or hangs must never hold up the chat,
 * so both reports swallow their failures.
 */

/** How long the task report may take before the exchange carries on without it. */
export const SESSION_TASK_TIMEOUT_MS = 10_000;

export interface SessionReporter {
  /** The current project id. */
  getProjectId(): Promise<string>;
  addSessionTask(projectId: string, sessionId: string, taskId: string): Promise<unknown>;
  regenerateSessionTask(projectId: string, sessionId: string, taskId: string): Promise<unknown>;
}

function timeout(ms: number): { promise: Promise<never>; cancel: () => void } {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const promise = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('addSessionTask timeout')), ms);
  });
  return { promise, cancel: () => clearTimeout(timer) };
}

/**
 * Registers the exchange's task with the chat's session, giving up after ten seconds. Resolves
 * to whether the platform confirmed it in time; never rejects.
 */
export async function reportSessionTask(
  reporter: SessionReporter,
  sessionId: string,
  taskId: string,
  timeoutMs: number = SESSION_TASK_TIMEOUT_MS,
): Promise<boolean> {
  const limit = timeout(timeoutMs);
  try {
    const report = (async () => {
      const projectId = await reporter.getProjectId();
      await reporter.addSessionTask(projectId, sessionId, taskId);
    })();
    await Promise.race([report, limit.promise]);
    return true;
  } catch {
    return false;
  } finally {
    limit.cancel();
  }
}

/**
 * Marks the chat's last user message with the task that answered it; the list is returned
 * unchanged when there is no user message or it already carries that id.
 */
export function markLastUserMessageTask(messages: ChatMessage[], taskId: string): ChatMessage[] {
  const index = messages.findLastIndex((message) => message.role === 'user');
  const target = messages[index];
  if (!target || target.metadata?.zentrova?.sessionTaskId === taskId) return messages;
  const marked: ChatMessage = {
    ...target,
    metadata: {
      ...target.metadata,
      zentrova: { ...target.metadata?.zentrova, sessionTaskId: taskId },
    },
  };
  return messages.map((message, at) => (at === index ? marked : message));
}

/**
 * The task of the question whose reply is about to be regenerated: the user message closest
 * before the last reply, when that reply is not the chat's first message.
 */
export function regeneratedQuestionTaskId(messages: readonly ChatMessage[]): string | undefined {
  const replyIndex = messages.findLastIndex((message) => message.role === 'assistant');
  if (replyIndex <= 0) return undefined;
  const question = messages.slice(0, replyIndex).findLast((message) => message.role === 'user');
  const taskId = question?.metadata?.zentrova?.sessionTaskId;
  return typeof taskId === 'string' && taskId !== '' ? taskId : undefined;
}

/** Tells the platform that the last reply is answered anew; failures are ignored. */
export async function reportRegeneration(
  reporter: SessionReporter,
  sessionId: string,
  messages: readonly ChatMessage[],
): Promise<void> {
  const taskId = regeneratedQuestionTaskId(messages);
  if (!taskId) return;
  try {
    const projectId = await reporter.getProjectId();
    await reporter.regenerateSessionTask(projectId, sessionId, taskId);
  } catch {
    // The regeneration goes ahead; the platform keeps the earlier task as the anchor's answer.
  }
}
