/**
 * One turn of a demo agent: the events an agent script publishes for one incoming message, in the
 * shapes the client translates.
 *
 * - Reasoning is status-update ("working") text, marked as a thought (`adk_thought: true`).
 * - A tool step is a status-update whose message holds one data part with `id` and `name`; a later
 *   data part with the same `id` updates it (with `response`, and `isError` when it failed).
 * - The answer is an artifact whose text is cumulative: every update carries the whole text so far
 *   and replaces the previous one (`append: false`).
 * - "completed" is a bare status. The task store then adds the answer to the task's history
 *   (`task-store.ts`), so that a chat reopened later shows it. Repeating the answer in the final
 *   status message instead would show it as reasoning to clients on HTTP+JSON, where the 0.3
 *   binding carries no part metadata to mark it as answer text.
 */
import { setTimeout as sleep } from 'node:timers/promises';
import { Role, TaskState, type Message, type Part, type Task } from '@a2a-js/sdk';
import {
  AgentEvent,
  type AgentExecutionEvent,
  type ExecutionEventBus,
  type RequestContext,
} from '@a2a-js/sdk/server';

export const ANSWER_ARTIFACT_ID = 'answer';
const ANSWER_ARTIFACT_NAME = 'answer.md';
/** Longest single wait, so that a change of speed (or a cancellation) takes effect promptly. */
const PAUSE_SLICE_MS = 50;

export interface ToolStep {
  id: string;
  name: string;
  [field: string]: unknown;
}

export interface ToolApprovalRequest {
  toolCallId: string;
  toolName: string;
  arguments: Record<string, unknown>;
  /** Shown to the user as the reply text. */
  reasoning: string;
  options: { id: string; label: string }[];
}

export interface TurnTiming {
  /** Pace multiplier: 1 is the pace a person watches, larger is faster. */
  speed: () => number;
  signal: AbortSignal;
  /** The platform's public base URL, for answers that link to its pages. */
  publicBaseUrl?: string;
}

/** Raised inside a script when its task was cancelled; the executor swallows it. */
export class TurnCancelled extends Error {
  constructor() {
    super('The task was cancelled');
  }
}

export function textPart(text: string, metadata?: Record<string, unknown>): Part {
  return {
    content: { $case: 'text', value: text },
    metadata,
    filename: '',
    mediaType: 'text/plain',
  };
}

export function dataPart(data: Record<string, unknown>): Part {
  return {
    content: { $case: 'data', value: data },
    metadata: undefined,
    filename: '',
    mediaType: 'application/json',
  };
}

const THOUGHT = { adk_thought: true };
export const ANSWER = { adk_thought: false };

export class Turn {
  constructor(
    private readonly ctx: RequestContext,
    private readonly bus: ExecutionEventBus,
    private readonly timing: TurnTiming,
  ) {}

  /** The text of the incoming message (its text parts joined). */
  get userText(): string {
    return this.ctx.userMessage.parts
      .map((part) => (part.content?.$case === 'text' ? part.content.value : ''))
      .join('');
  }

  /** The first data part of the incoming message (a filled form), if it has one. */
  get userData(): Record<string, unknown> | undefined {
    for (const part of this.ctx.userMessage.parts) {
      const value = part.content?.$case === 'data' ? part.content.value : undefined;
      if (value && typeof value === 'object' && !Array.isArray(value))
        return value as Record<string, unknown>;
    }
    return undefined;
  }

  /** The task this turn works on. */
  get taskId(): string {
    return this.ctx.taskId;
  }

  /** True when the message continues a task that waited for input. */
  get continuing(): boolean {
    return this.ctx.task !== undefined;
  }

  /**
   * The first event of every turn must be the task. A new task starts "submitted"; a continued one
   * goes back to "working" without its old status message, so the client does not see the
   * question it already answered a second time.
   */
  start(): void {
    const existing = this.ctx.task;
    const task: Task = existing
      ? {
          ...existing,
          status: { state: TaskState.TASK_STATE_WORKING, message: undefined, timestamp: now() },
        }
      : {
          id: this.ctx.taskId,
          contextId: this.ctx.contextId,
          status: { state: TaskState.TASK_STATE_SUBMITTED, message: undefined, timestamp: now() },
          artifacts: [],
          history: [this.ctx.userMessage],
          metadata: {},
        };
    this.publish(AgentEvent.task(task));
  }

  think(text: string): void {
    this.status(TaskState.TASK_STATE_WORKING, [textPart(text, THOUGHT)]);
  }

  tool(step: ToolStep): void {
    this.status(TaskState.TASK_STATE_WORKING, [dataPart(step)]);
  }

  /** A data part of any shape, as an agent that does not keep to tool steps may send one. */
  data(data: Record<string, unknown>): void {
    this.status(TaskState.TASK_STATE_WORKING, [dataPart(data)]);
  }

  /** The platform's public base URL, without a trailing "/". */
  get publicBaseUrl(): string {
    return (this.timing.publicBaseUrl ?? '').replace(/\/+$/, '');
  }

  /** Publishes the whole answer so far. */
  answer(cumulativeText: string, options: { last?: boolean } = {}): void {
    this.publish(
      AgentEvent.artifactUpdate({
        taskId: this.ctx.taskId,
        contextId: this.ctx.contextId,
        artifact: {
          artifactId: ANSWER_ARTIFACT_ID,
          name: ANSWER_ARTIFACT_NAME,
          description: '',
          parts: [textPart(cumulativeText)],
          metadata: undefined,
          extensions: [],
        },
        append: false,
        lastChunk: options.last ?? false,
        metadata: undefined,
      }),
    );
  }

  complete(): void {
    this.status(TaskState.TASK_STATE_COMPLETED, undefined);
  }

  /** Fails the task, with a status message when `text` is given and without one otherwise. */
  fail(text?: string): void {
    this.status(
      TaskState.TASK_STATE_FAILED,
      text === undefined ? undefined : [textPart(text, ANSWER)],
    );
  }

  /** Stops the task at "input-required" with a tool-approval request; the bus stays open. */
  askApproval(summary: string, request: ToolApprovalRequest): void {
    this.status(TaskState.TASK_STATE_INPUT_REQUIRED, [
      textPart(summary, ANSWER),
      dataPart({ type: 'tool-approval', ...request }),
    ]);
  }

  /**
   * Stops the task at "input-required" with a question: its text, and a JSON Schema data part
   * when the answer is a form. The bus stays open; the answer comes as a new message.
   */
  ask(text: string, schema?: Record<string, unknown>): void {
    this.status(TaskState.TASK_STATE_INPUT_REQUIRED, [
      textPart(text, ANSWER),
      ...(schema ? [dataPart(schema)] : []),
    ]);
  }

  /** Puts the task into "auth-required" with an explanation and the address to sign in at. */
  askSignIn(text: string, url: string): void {
    this.status(TaskState.TASK_STATE_AUTH_REQUIRED, [textPart(text, ANSWER), dataPart({ url })]);
  }

  /** Refuses the task ("rejected") with the agent's reason. */
  reject(text: string): void {
    this.status(TaskState.TASK_STATE_REJECTED, [textPart(text, ANSWER)]);
  }

  /** Aborts when the task is cancelled (or the platform reset). */
  get signal(): AbortSignal {
    return this.timing.signal;
  }

  /** Waits `baseMs / speed`, re-reading the speed while waiting; always yields at least once. */
  async pause(baseMs: number): Promise<void> {
    const started = performance.now();
    for (;;) {
      if (this.timing.signal.aborted) throw new TurnCancelled();
      const remaining =
        baseMs / effectiveSpeed(this.timing.speed()) - (performance.now() - started);
      if (remaining <= 0) break;
      await this.wait(Math.min(remaining, PAUSE_SLICE_MS));
    }
    await this.wait(0);
  }

  private async wait(ms: number): Promise<void> {
    try {
      await sleep(ms, undefined, { signal: this.timing.signal });
    } catch {
      throw new TurnCancelled();
    }
  }

  private status(state: TaskState, parts: Part[] | undefined): void {
    const message: Message | undefined = parts && {
      messageId: crypto.randomUUID(),
      contextId: this.ctx.contextId,
      taskId: this.ctx.taskId,
      role: Role.ROLE_AGENT,
      parts,
      metadata: undefined,
      extensions: [],
      referenceTaskIds: [],
    };
    this.publish(
      AgentEvent.statusUpdate({
        taskId: this.ctx.taskId,
        contextId: this.ctx.contextId,
        status: { state, message, timestamp: now() },
        metadata: undefined,
      }),
    );
  }

  private publish(event: AgentExecutionEvent): void {
    if (this.timing.signal.aborted) throw new TurnCancelled();
    this.bus.publish(event);
  }
}

function now(): string {
  return new Date().toISOString();
}

/** A speed that is not a positive finite number counts as 1, the watching pace. */
function effectiveSpeed(speed: number): number {
  return Number.isFinite(speed) && speed > 0 ? speed : 1;
}
