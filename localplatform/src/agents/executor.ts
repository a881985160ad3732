/**
 * The SDK's agent executor for a scripted demo agent: runs the script for each incoming message and
 * cancels it on "tasks/cancel". A running script keeps going when the client that started it goes
 * away; the request handler keeps recording its events, so "tasks/get" and "tasks/resubscribe"
 * see the task progress as on a real platform.
 */
import { Role, TaskState } from '@a2a-js/sdk';
import {
  AgentEvent,
  type AgentExecutor,
  type ExecutionEventBus,
  type RequestContext,
} from '@a2a-js/sdk/server';
import type { AgentScript } from './scripts';
import { Turn, TurnCancelled, textPart } from './turn';

export const CANCELLED_TEXT = 'Задача отменена пользователем.';

export class ScriptedExecutor implements AgentExecutor {
  private readonly running = new Map<string, AbortController>();
  /** Context of every task this agent ran, for the events of a later cancellation. */
  private readonly contexts = new Map<string, string>();

  constructor(
    private readonly script: AgentScript,
    private readonly speed: () => number,
    private readonly publicBaseUrl = '',
  ) {}

  execute = async (ctx: RequestContext, bus: ExecutionEventBus): Promise<void> => {
    const controller = new AbortController();
    this.running.set(ctx.taskId, controller);
    this.contexts.set(ctx.taskId, ctx.contextId);
    try {
      await this.script(
        new Turn(ctx, bus, {
          speed: this.speed,
          signal: controller.signal,
          publicBaseUrl: this.publicBaseUrl,
        }),
      );
    } catch (error) {
      if (!(error instanceof TurnCancelled)) throw error;
    } finally {
      if (this.running.get(ctx.taskId) === controller) this.running.delete(ctx.taskId);
    }
  };

  cancelTask = async (taskId: string, bus: ExecutionEventBus): Promise<void> => {
    this.running.get(taskId)?.abort();
    this.running.delete(taskId);
    const contextId = this.contexts.get(taskId) ?? '';
    bus.publish(
      AgentEvent.statusUpdate({
        taskId,
        contextId,
        status: {
          state: TaskState.TASK_STATE_CANCELED,
          message: {
            messageId: crypto.randomUUID(),
            contextId,
            taskId,
            role: Role.ROLE_AGENT,
            parts: [textPart(CANCELLED_TEXT)],
            metadata: undefined,
            extensions: [],
            referenceTaskIds: [],
          },
          timestamp: new Date().toISOString(),
        },
        metadata: undefined,
      }),
    );
  };

  /** Stops every running script (used when the platform is reset). */
  abortAll(): void {
    for (const controller of this.running.values()) controller.abort();
    this.running.clear();
    this.contexts.clear();
  }
}
