/**
 * Translation of one exchange's A2A events into chat chunks. Reasoning comes from status-update
 * texts, the answer from artifact texts (both often cumulative: each event repeats the text so
 * far, and only the new end is written), tool steps from data parts, and a tool-approval request
 * from an "input-required" status. The work per event is proportional to the event, not to the
 * answer so far: accumulated texts are kept as the agent's own strings and compared by prefix.
 *
 * A task that waits for the user ends the reply with what it waits for: a tool-approval request,
 * or a question (any other "input-required"), kept as the reply's `waiting` metadata with the
 * waiting task id in the session, so the user's answer continues the same task. The reply ends
 * there whether or not the agent's stream does (an agent of the older protocol generation ends
 * it, a newer one may keep it open). A sign-in ("auth-required") is shown the same way but does
 * not end the reply: the agent continues on its own once the user signed in elsewhere, and the
 * transport keeps reading or re-attaches. "rejected" is the agent's refusal, shown as its answer.
 */
import { createA2aId } from '../ids';
import type { A2aReplyMetadata, ReasoningStep } from '../message';
import type { A2aArtifact, A2aEvent, A2aPart, A2aStatusUpdate, A2aTask } from './events';
import type { WaitingRequest } from '../waiting/waitingRequest';
import { hasPrefix, LineFeedNormalizer, mergeThinkingDelta } from './thinking';
import { TASK_FAILED, type ChunkWriter } from './chunks';
import type { A2aSessionState } from './sessionState';
import { MAX_REPLY_PARTS, MAX_REPLY_STEPS, MAX_REPLY_TEXT, REPLY_CUT_SHORT } from './limits';
import { boundedText, readQuestion, readSignIn } from '../waiting/waitingRequest';

const TOOL_APPROVAL_TYPES = new Set(['tool-approval', 'ToolApproval', 'toolApproval']);
const FAILED_STATES = new Set(['failed']);

export interface TranslatorOptions {
  write: ChunkWriter;
  session: A2aSessionState;
  /** The context id is the chat's own and never learnt from the agent. */
  pinnedContext: boolean;
  reasoningEnabled: boolean;
  toolsEnabled: boolean;
  /** Called with each non-blank task id seen; the caller reports the first one. */
  onTaskId?: (taskId: string) => void;
  now?: () => number;
}

type DataStep = Extract<ReasoningStep, { kind: 'data' }>;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * A tool step from an agent's data part. The agent's data cannot set the step's shape: `kind` is
 * always "data" whatever the data says, and `id`, `name` and `isUpdated` are kept only with the
 * types the app reads (a number where a name goes would reach the view otherwise).
 */
export function dataStep(data: Record<string, unknown>): DataStep {
  const { kind: _kind, id, name, isUpdated, ...rest } = data;
  return {
    ...rest,
    kind: 'data',
    ...(typeof id === 'string' ? { id } : {}),
    ...(typeof name === 'string' ? { name } : {}),
    ...(typeof isUpdated === 'boolean' ? { isUpdated } : {}),
  };
}

/** Text parts marked `adkThought` / `adk_thought` false are answer; other text is thinking. */
export function splitTextParts(parts: readonly A2aPart[]): { thinking: string; answer: string } {
  let thinking = '';
  let answer = '';
  for (const part of parts) {
    if (part.kind !== 'text') continue;
    const metadata = part.metadata;
    if (metadata && (metadata.adkThought === false || metadata.adk_thought === false)) {
      answer += part.text;
    } else {
      thinking += part.text;
    }
  }
  return { thinking, answer };
}

function textOf(parts: readonly A2aPart[]): string {
  let text = '';
  for (const part of parts) if (part.kind === 'text') text += part.text;
  return text;
}

export class StreamTranslator {
  private readonly write: ChunkWriter;
  private readonly now: () => number;
  private textId = createA2aId();
  private reasoningId = createA2aId();
  private textOpen = false;
  private reasoningOpen = false;
  private reasoningStart: number | undefined;
  private reasoningEnd: number | undefined;
  private reasoning = '';
  private answer = '';
  private readonly artifacts: A2aArtifact[] = [];
  private readonly parts: A2aPart[] = [];
  private readonly steps: ReasoningStep[] = [];
  /** Index of the text step that holds `reasoning` itself, when one does. */
  private currentStep = -1;
  private readonly lineFeeds = new LineFeedNormalizer();
  /** The reply ended on a request the user answers with a message (approval or question). */
  private waitsForAnswer = false;
  /** The task waits for a sign-in the user completes elsewhere; the reply shows it. */
  private waitsForSignIn = false;
  private ended = false;
  /** The steps changed since they were last shown, and at least one of them is a tool step. */
  private stepsChanged = false;
  private hasDataStep = false;
  /** Characters of text and reasoning written so far. */
  private written = 0;
  /** Parts kept in `parts` and in the latest version of each artifact. */
  private keptParts = 0;
  /** The agent sent more than the reply keeps; the exchange ends cut short after this event. */
  private overflowed = false;

  constructor(private readonly options: TranslatorOptions) {
    this.write = options.write;
    this.now = options.now ?? Date.now;
  }

  /** Whether a closing event (final status, message reply) has ended the exchange. */
  get isEnded(): boolean {
    return this.ended;
  }

  /** Whether the task's latest state is a sign-in the user has not completed yet. */
  get isAwaitingSignIn(): boolean {
    return this.waitsForSignIn && !this.ended;
  }

  begin(): void {
    this.write({ type: 'start', messageId: createA2aId() });
    this.write({ type: 'start-step' });
  }

  /** Handles one event; returns true when the exchange has ended with it. */
  handle(event: A2aEvent): boolean {
    if (this.ended) return true;
    this.discover(event);
    if (this.waitsForSignIn && !isSignInEvent(event)) {
      // The task moved on: the user signed in, and the card goes.
      this.waitsForSignIn = false;
      this.write({ type: 'message-metadata', messageMetadata: { a2a: { waiting: null } } });
    }
    switch (event.kind) {
      case 'status-update':
        this.onStatus(event);
        break;
      case 'artifact-update':
        this.onArtifact(event.artifact);
        break;
      case 'task':
        this.learnContext(event.contextId);
        if (this.onWaitingTask(event)) break;
        this.onTaskMessage(event.status.message?.parts);
        for (const artifact of event.artifacts ?? []) this.onArtifact(artifact);
        break;
      case 'message':
        this.learnContext(event.contextId);
        this.keepParts(event.parts);
        this.writeAnswerDirectly(textOf(event.parts));
        // A message is the agent's whole reply: nothing follows it on the stream.
        this.finish();
        break;
    }
    if (this.overflowed) this.end('cut');
    if (!this.ended) this.showSteps();
    return this.ended;
  }

  /** Whether the exchange ended because the agent sent more than a reply keeps. */
  get isCutShort(): boolean {
    return this.overflowed && this.ended;
  }

  /**
   * The part of `delta` that still fits in the reply's text; when it does not all fit, the
   * exchange ends cut short after the current event.
   */
  private fit(delta: string): string {
    const room = MAX_REPLY_TEXT - this.written;
    if (delta.length <= room) {
      this.written += delta.length;
      return delta;
    }
    this.overflowed = true;
    // Never half a surrogate pair at the end.
    let end = Math.max(0, room);
    const last = delta.charCodeAt(end - 1);
    if (end > 0 && last >= 0xd800 && last <= 0xdbff) end -= 1;
    this.written = MAX_REPLY_TEXT;
    return delta.slice(0, end);
  }

  /** Whether `count` more parts may be kept; marks the reply as overflowing when not. */
  private roomForParts(count: number): boolean {
    if (this.keptParts + count <= MAX_REPLY_PARTS) return true;
    this.overflowed = true;
    return false;
  }

  /** Whether one more step may be added; marks the reply as overflowing when not. */
  private roomForStep(): boolean {
    if (this.steps.length < MAX_REPLY_STEPS) return true;
    this.overflowed = true;
    return false;
  }

  /**
   * Tool steps are shown while the reply streams: once the reply has one, every change of the
   * steps is written as the reply's metadata (the list replaces the one shown). Replies with
   * thoughts only need nothing here, their reasoning parts already carry the same text.
   */
  private showSteps(): void {
    if (!this.stepsChanged || !this.hasDataStep || !this.options.reasoningEnabled) return;
    this.stepsChanged = false;
    this.write({
      type: 'message-metadata',
      messageMetadata: { a2a: { reasoningSteps: this.steps.slice() } },
    });
  }

  /** The events ended normally. */
  finish(): void {
    this.end('stop');
  }

  /**
   * Ends the reply with what it has: normally, or cut short (an error that says so; nothing more
   * of the agent's is kept, so the artifacts and parts that may hold the excess are left out).
   */
  private end(reason: 'stop' | 'cut'): void {
    if (this.ended) return;
    this.ended = true;
    let reasoningDurationSec: number | undefined;
    if (this.reasoningStart !== undefined) {
      const end = this.reasoningOpen ? this.now() : (this.reasoningEnd ?? this.now());
      reasoningDurationSec = Math.max(1, Math.round((end - this.reasoningStart) / 1000));
    }
    this.closeReasoning();
    this.closeText();
    this.write({ type: 'finish-step' });
    const a2a: A2aReplyMetadata = { contextId: this.options.session.contextId };
    if (reasoningDurationSec !== undefined) a2a.reasoningDurationSec = reasoningDurationSec;
    if (reason === 'stop' && this.artifacts.length > 0) a2a.artifacts = this.artifacts;
    if (reason === 'stop' && this.parts.length > 0) a2a.parts = this.parts;
    if (this.options.reasoningEnabled) {
      a2a.reasoningSteps = this.steps.map((step) =>
        step.kind === 'data' ? { ...step, isUpdated: true } : step,
      );
    }
    if (reason === 'cut') {
      this.write({ type: 'error', errorText: REPLY_CUT_SHORT });
      this.write({ type: 'finish', finishReason: 'error', messageMetadata: { a2a } });
      return;
    }
    this.write({ type: 'finish', finishReason: 'stop', messageMetadata: { a2a } });
    if (!this.waitsForAnswer && !this.waitsForSignIn) this.options.session.lastTaskId = undefined;
  }

  /** Reading or handling the events failed; `lastTaskId` stays as it was. */
  fail(error: unknown): void {
    if (this.ended) return;
    this.ended = true;
    this.closeReasoning();
    this.closeText();
    if (isAbortError(error)) {
      this.write({ type: 'abort', reason: 'aborted' });
      return;
    }
    const message = error instanceof Error ? error.message : String(error ?? '');
    this.endWithError(message);
  }

  /** Cancelled before or between events. */
  abort(): void {
    this.fail(abortError());
  }

  private endWithError(text: string): void {
    this.write({ type: 'finish-step' });
    this.write({ type: 'error', errorText: text.trim() === '' ? TASK_FAILED : text });
    this.write({ type: 'finish', finishReason: 'error' });
  }

  private discover(event: A2aEvent): void {
    const taskId = event.kind === 'task' ? event.id : event.taskId;
    if (taskId && taskId.trim() !== '') this.options.onTaskId?.(taskId);
    if (event.kind !== 'task' && event.kind !== 'message') this.learnContext(event.contextId);
  }

  private learnContext(contextId: unknown): void {
    if (!this.options.pinnedContext && typeof contextId === 'string') {
      this.options.session.contextId = contextId;
    }
  }

  private onStatus(event: A2aStatusUpdate): void {
    const { state, message } = event.status;
    const parts = message?.parts ?? [];
    if (FAILED_STATES.has(state)) {
      this.ended = true;
      this.closeReasoning();
      this.closeText();
      this.endWithError(textOf(parts).trim());
      this.options.session.lastTaskId = undefined;
      return;
    }
    // An agent that leaves the id off its status message still named it on the event, and
    // without it the user's answer would start a new task.
    const taskId = message?.taskId || event.taskId;
    if (state === 'rejected') {
      this.refuse(parts);
      return;
    }
    if (state === 'auth-required') {
      this.askSignIn(parts, taskId);
      return;
    }
    const approval =
      state === 'input-required'
        ? parts.find(
            (part) =>
              part.kind === 'data' &&
              isObject(part.data) &&
              typeof part.data.type === 'string' &&
              TOOL_APPROVAL_TYPES.has(part.data.type),
          )
        : undefined;
    this.waitsForAnswer = approval !== undefined;
    if (approval && approval.kind === 'data' && isObject(approval.data)) {
      if (taskId) this.options.session.lastTaskId = taskId;
      this.closeReasoning();
      const reasoning = approval.data.reasoning;
      if (typeof reasoning === 'string' && reasoning !== '') this.writeAnswerDirectly(reasoning);
      this.write({
        type: 'message-metadata',
        messageMetadata: {
          a2a: {
            toolApprovalOptions: approval.data.options,
            contextId: event.contextId ?? this.options.session.contextId,
          },
        },
      });
      if (event.final) this.finish();
      return;
    }
    if (state === 'input-required') {
      this.ask(parts, taskId);
      return;
    }
    if (parts.length > 0) {
      this.addThinking(splitTextParts(parts).thinking);
      this.addDataSteps(parts);
    }
    if (event.final) this.finish();
  }

  /**
   * A task snapshot (the first event of a re-attachment, or of a continued task) that already
   * waits for the user: its question or sign-in is shown like the status event's would be.
   * Returns false for every other snapshot, and for a tool-approval request, which keeps its
   * own path.
   */
  private onWaitingTask(task: A2aTask): boolean {
    const { state, message } = task.status;
    const parts = message?.parts ?? [];
    if (state === 'auth-required') {
      this.askSignIn(parts, task.id);
      return true;
    }
    if (state !== 'input-required' || parts.some(isApprovalPart)) return false;
    this.ask(parts, task.id);
    return true;
  }

  private showWaiting(waiting: WaitingRequest): void {
    this.closeReasoning();
    // The request replaces any earlier one whole (metadata merges field by field otherwise).
    this.write({ type: 'message-metadata', messageMetadata: { a2a: { waiting: null } } });
    this.write({ type: 'message-metadata', messageMetadata: { a2a: { waiting } } });
  }

  /** A question: the reply ends with it, and the next message answers the waiting task. */
  private ask(parts: readonly A2aPart[], taskId: string | undefined): void {
    this.waitsForAnswer = true;
    if (taskId) this.options.session.lastTaskId = taskId;
    this.showWaiting(readQuestion(parts, taskId ?? ''));
    this.finish();
  }

  /** A sign-in: shown, and the reply goes on when the agent does. */
  private askSignIn(parts: readonly A2aPart[], taskId: string | undefined): void {
    this.waitsForSignIn = true;
    if (taskId) this.options.session.lastTaskId = taskId;
    this.showWaiting(readSignIn(parts, taskId ?? ''));
  }

  /** The agent refused the task: its reason is the answer, and the reply ends normally. */
  private refuse(parts: readonly A2aPart[]): void {
    this.closeReasoning();
    const reason = boundedText(textOf(parts).trim());
    if (reason !== '') this.writeAnswerDirectly(this.answer === '' ? reason : `\n\n${reason}`);
    this.write({ type: 'message-metadata', messageMetadata: { a2a: { refused: true } } });
    this.finish();
  }

  private keepParts(parts: readonly A2aPart[]): void {
    if (!this.roomForParts(parts.length)) return;
    this.parts.push(...parts);
    this.keptParts += parts.length;
  }

  private onTaskMessage(parts: readonly A2aPart[] | undefined): void {
    if (!parts || parts.length === 0) return;
    this.keepParts(parts);
    this.addDataSteps(parts);
    const { thinking, answer } = splitTextParts(parts);
    this.addThinking(thinking);
    this.writeAnswerDirectly(answer);
  }

  private onArtifact(artifact: A2aArtifact): void {
    const index = this.artifacts.findIndex((entry) => entry.artifactId === artifact.artifactId);
    const replaced = index >= 0 ? (this.artifacts[index]?.parts.length ?? 0) : 0;
    if (!this.roomForParts(artifact.parts.length - replaced)) return;
    this.keptParts += artifact.parts.length - replaced;
    if (index >= 0) this.artifacts[index] = artifact;
    else this.artifacts.push(artifact);
    if (artifact.parts.length === 0) return;
    this.addDataSteps(artifact.parts);
    this.addAnswer(textOf(artifact.parts));
  }

  private addThinking(text: string): void {
    if (!this.options.reasoningEnabled || text === '') return;
    const previous = this.reasoning;
    const { text: merged, delta: grown } = mergeThinkingDelta(previous, text, this.lineFeeds);
    let delta: string;
    if (grown !== undefined) {
      delta = grown;
    } else {
      this.closeReasoning();
      this.reasoningId = createA2aId();
      this.openReasoning();
      delta = merged;
    }
    const fitting = this.fit(delta);
    if (fitting !== delta) return;
    this.reasoning = merged;
    if (delta !== '') {
      this.openReasoning();
      this.write({ type: 'reasoning-delta', id: this.reasoningId, delta });
    }
    this.recordTextStep(previous, merged, grown !== undefined);
  }

  /**
   * The longest text step that `text` starts with takes `text` (on equal length the later one);
   * without one, a new step is appended. The step that held the previous reasoning text is known
   * to match whenever the text grew from it (`grew`), so only longer steps need a comparison.
   */
  private recordTextStep(previous: string, text: string, grew: boolean): void {
    let best = -1;
    let bestLength = -1;
    const current = this.steps[this.currentStep];
    if (current?.kind === 'text' && current.text === previous && grew) {
      best = this.currentStep;
      bestLength = previous.length;
    }
    for (let i = 0; i < this.steps.length; i++) {
      const step = this.steps[i];
      if (step?.kind !== 'text' || i === best) continue;
      const length = step.text.length;
      if (length > text.length || length < bestLength) continue;
      if (length === bestLength && i < best) continue;
      if (hasPrefix(text, step.text)) {
        best = i;
        bestLength = length;
      }
    }
    this.stepsChanged = true;
    if (best >= 0) {
      this.steps[best] = { kind: 'text', text };
      this.currentStep = best;
    } else if (this.roomForStep()) {
      this.steps.push({ kind: 'text', text });
      this.currentStep = this.steps.length - 1;
    }
  }

  private addAnswer(text: string): void {
    if (text === '' || text === this.answer) return;
    let delta: string;
    if (hasPrefix(text, this.answer)) {
      delta = text.slice(this.answer.length);
      // Keep the agent's own string: appending would build a rope that each comparison flattens.
      this.answer = text;
    } else {
      delta = text;
      this.answer = text;
    }
    this.writeAnswerDirectly(delta);
  }

  private writeAnswerDirectly(text: string): void {
    const delta = this.fit(text);
    if (delta === '') return;
    this.openText();
    this.write({ type: 'text-delta', id: this.textId, delta });
  }

  private addDataSteps(parts: readonly A2aPart[]): void {
    if (!this.options.toolsEnabled) return;
    for (const part of parts) {
      if (part.kind !== 'data' || !isObject(part.data)) continue;
      const step = dataStep(part.data);
      const index =
        typeof step.id === 'string'
          ? this.steps.findIndex((entry) => entry.kind === 'data' && entry.id === step.id)
          : -1;
      if (index >= 0) {
        this.steps[index] = { ...(this.steps[index] as DataStep), ...step, isUpdated: true };
      } else if (this.roomForStep()) {
        this.steps.push(step);
      } else {
        return;
      }
      this.stepsChanged = true;
      this.hasDataStep = true;
    }
  }

  private openReasoning(): void {
    if (this.reasoningOpen) return;
    this.reasoningOpen = true;
    this.reasoningStart ??= this.now();
    this.write({ type: 'reasoning-start', id: this.reasoningId });
  }

  private closeReasoning(): void {
    if (!this.reasoningOpen) return;
    this.reasoningOpen = false;
    this.reasoningEnd = this.now();
    this.write({ type: 'reasoning-end', id: this.reasoningId });
  }

  private openText(): void {
    if (this.textOpen) return;
    this.textOpen = true;
    this.write({ type: 'text-start', id: this.textId });
  }

  private closeText(): void {
    if (!this.textOpen) return;
    this.textOpen = false;
    this.write({ type: 'text-end', id: this.textId });
  }
}

function isApprovalPart(part: A2aPart): boolean {
  return (
    part.kind === 'data' &&
    isObject(part.data) &&
    typeof part.data.type === 'string' &&
    TOOL_APPROVAL_TYPES.has(part.data.type)
  );
}

/** An event that repeats that the task still waits for a sign-in. */
function isSignInEvent(event: A2aEvent): boolean {
  return (
    (event.kind === 'status-update' || event.kind === 'task') &&
    event.status.state === 'auth-required'
  );
}

export function abortError(): Error {
  const error = new Error('The request was cancelled');
  error.name = 'AbortError';
  return error;
}

export function isAbortError(error: unknown): boolean {
  return (
    typeof error === 'object' &&
    error !== null &&
    ((error as { name?: unknown }).name === 'AbortError' ||
      (typeof DOMException !== 'undefined' &&
        error instanceof DOMException &&
        error.name === 'AbortError'))
  );
}
