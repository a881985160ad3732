/**
 * The per-chat A2A transport of the chat engine. Each send (and regeneration) fetches the agent's
 * card afresh, builds a client, and streams ("message/stream") or, for an agent that does not
 * stream, waits for one reply ("message/send"); a reconnection re-attaches to a running task.
 * Every failure ends the chunk stream with an "error" chunk carrying a readable text; nothing is
 * thrown past the stream, and nothing is retried.
 */
import type { ChatTransport } from 'ai';
import type { Message, StreamResponse, Task } from '@a2a-js/sdk';
import { fetchAgentCard, type CardLocation } from '../agent/card';
import { createAgentClient, type AgentClient } from '../agent/client';
import {
  agentOriginOf,
  createAuthorizingFetch,
  type AccessTokenSource,
  type FetchLike,
} from '../agent/authorizingFetch';
import {
  foreignEndpointOrigins,
  resolveAgentUrl,
  rewriteAgentCardEndpoints,
  type EndpointRewriteOptions,
  type PageLocation,
} from '../agent/endpoint';
import { pathSegment } from '../../platform/services/pathSegment';
import type { ChatMessage } from '../message';
import { fromMessage, fromStreamResponse, fromTask, type A2aTask } from './events';
import { TASK_FAILED, type StreamChunk } from './chunks';
import { withFileTexts } from './fileTexts';
import { buildSendRequest, featuresOf, type ReadAttachment } from './request';
import type { A2aSessionState, A2aSessionTable } from './sessionState';
import { abortError, isAbortError, StreamTranslator } from './streamTranslator';
import { translateBlockingResult } from './blockingTranslator';
import {
  AGENT_CALL_TIMEOUT_MS,
  AGENT_SILENT,
  DEFAULT_STREAM_IDLE_TIMEOUT_MS,
  MAX_SIGN_IN_REATTACHMENTS,
} from './limits';
import {
  describeExchangeError,
  NO_CLOSING_EVENT,
  observeFailures,
  type FailedResponse,
} from './failures';

export interface AgentChatTransportOptions {
  /** The chat's agent URL, already prepared for this page. */
  publicUrl: string;
  getAccessToken?: AccessTokenSource;
  readAttachmentForA2a?: ReadAttachment;
  /** The chat id: pins the A2A context to it. */
  initialA2aContextId?: string;
  onA2aTaskIdDiscovered?: (chatId: string, taskId: string) => void;
  getResumeA2aTaskId?: (chatId: string) => string | null | undefined;
  /** Names of attachments of the last user message that could not be read and were left out. */
  onUnreadableAttachments?: (chatId: string, messageId: string, names: string[]) => void;
  agentCardPath?: string;
  a2aResolveBaseUrl?: string;
  fetchImpl?: FetchLike;
  /**
   * How long an exchange may go without any event from the agent (the card fetch and the wait
   * for the first event included) before it ends as "the agent is not responding"; 0 for no
   * limit. Ten minutes by default.
   */
  streamIdleTimeoutMs?: number;
  /** Given by the engine. */
  sessions: A2aSessionTable;
  platformDomain: string;
  page?: PageLocation;
  userAgent?: string;
}

type Controller = ReadableStreamDefaultController<StreamChunk>;

/** A chunk stream fed by `work`; it closes when `work` settles and never errors. */
function chunkStream(
  work: (write: (chunk: StreamChunk) => void, signal: AbortSignal) => Promise<void>,
  outerSignal?: AbortSignal,
): ReadableStream<StreamChunk> {
  // Raised when the chat engine cancels (its signal) or the reader cancels the stream.
  const cancelled = new AbortController();
  const signal = cancelled.signal;
  if (outerSignal?.aborted) cancelled.abort();
  outerSignal?.addEventListener('abort', () => cancelled.abort(), { once: true });
  let closed = false;
  return new ReadableStream<StreamChunk>({
    start(controller: Controller) {
      const write = (chunk: StreamChunk) => {
        if (!closed) controller.enqueue(chunk);
      };
      void work(write, signal)
        .catch((error: unknown) => {
          // Work reports its own failures as chunks; this is the last guard against a throw.
          write({ type: 'error', errorText: describeExchangeError(error) });
          write({ type: 'finish', finishReason: 'error' });
        })
        .finally(() => {
          if (!closed) {
            closed = true;
            controller.close();
          }
        });
    },
    cancel() {
      closed = true;
      cancelled.abort();
    },
  });
}

/**
 * One exchange's requests: cancelled when the chat engine cancels, when the agent has been silent
 * for the idle limit (`stalled`), or when the reply was cut short. Every request of the exchange,
 * the card fetch included, carries its signal.
 */
class Exchange {
  private readonly controller = new AbortController();
  private timer: ReturnType<typeof setTimeout> | undefined;
  stalled = false;

  constructor(
    outer: AbortSignal,
    private readonly idleMs: number,
  ) {
    if (outer.aborted) this.controller.abort();
    else outer.addEventListener('abort', () => this.controller.abort(), { once: true });
    this.touch();
  }

  get signal(): AbortSignal {
    return this.controller.signal;
  }

  /** The agent was heard from: the idle limit starts again. */
  touch(): void {
    clearTimeout(this.timer);
    if (this.idleMs <= 0 || this.controller.signal.aborted) return;
    this.timer = setTimeout(() => {
      this.stalled = true;
      this.controller.abort();
    }, this.idleMs);
  }

  /** Ends the exchange's requests (a reply cut short). */
  cancel(): void {
    this.controller.abort();
  }

  done(): void {
    clearTimeout(this.timer);
  }

  /** `fetchImpl` with this exchange's signal on every request that brings none of its own. */
  bind(fetchImpl: FetchLike): FetchLike {
    return (input, init) => fetchImpl(input, { ...init, signal: init?.signal ?? this.signal });
  }
}

function isMessageResult(result: Message | Task): result is Message {
  return 'messageId' in result && 'role' in result;
}

/** What a connection learnt about the agent's card beyond the client. */
interface Connection {
  client: AgentClient;
  streaming: boolean;
  /** Origins the card named that the exchange was not sent to (it went to the public URL). */
  foreignOrigins: string[];
}

/** A failure's text, with a note when the card named endpoints the exchange was not sent to. */
function withForeignNote(text: string, foreignOrigins: readonly string[], own: string): string {
  if (foreignOrigins.length === 0) return text;
  return `${text.trim() === '' ? TASK_FAILED : text} (The agent's card names ${foreignOrigins.join(', ')} as its address, but the platform says this agent lives at ${own}; the app sent the request there instead.)`;
}

export class AgentChatTransport implements ChatTransport<ChatMessage> {
  private readonly fetch: FetchLike;
  /** The origin the platform gave for this agent, or why there is none the app may call. */
  private readonly origin: { value: string } | { error: Error };

  constructor(private readonly options: AgentChatTransportOptions) {
    const absolute = resolveAgentUrl(
      options.publicUrl,
      options.a2aResolveBaseUrl,
      options.page?.origin,
    );
    try {
      this.origin = { value: agentOriginOf(absolute) };
    } catch (error) {
      this.origin = { error: error as Error };
    }
    const origin = this.origin;
    const base = options.fetchImpl ?? ((input, init) => globalThis.fetch(input, init));
    const authorizing =
      'value' in origin ? createAuthorizingFetch(options.getAccessToken, base, origin.value) : base;
    this.fetch = async (input, init) => {
      if ('error' in origin) throw origin.error;
      return authorizing(input, init);
    };
  }

  private get rewriteOptions(): EndpointRewriteOptions {
    return {
      platformDomain: this.options.platformDomain,
      resolveBaseUrl: this.options.a2aResolveBaseUrl,
      pageOrigin: this.options.page?.origin,
    };
  }

  private get ownOrigin(): string {
    return 'value' in this.origin ? this.origin.value : '';
  }

  private get pinnedContext(): string | undefined {
    const id = this.options.initialA2aContextId;
    return id && id !== '' ? id : undefined;
  }

  private session(chatId: string): A2aSessionState {
    const entry = this.options.sessions.get(chatId);
    if (this.pinnedContext) entry.contextId = this.pinnedContext;
    return entry;
  }

  /**
   * Card, rewrite, client, card query: the start of every operation. `foreign` collects the
   * origins the card (or its extended card) named that the exchange is not sent to, as soon as
   * they are known, so a failure after them can say so.
   */
  private async connect(fetchImpl: FetchLike, foreign: string[] = []): Promise<Connection> {
    const location: CardLocation = {
      publicUrl: this.options.publicUrl,
      agentCardPath: this.options.agentCardPath,
      resolveBaseUrl: this.options.a2aResolveBaseUrl,
      page: this.options.page,
    };
    const fetched = await fetchAgentCard(location, fetchImpl);
    const publicUrl = this.options.publicUrl;
    foreign.push(...foreignEndpointOrigins(fetched, publicUrl, this.rewriteOptions));
    const card = rewriteAgentCardEndpoints(fetched, publicUrl, this.rewriteOptions);
    const client = await createAgentClient(card, fetchImpl);
    const queried = await client.getAgentCard();
    // The client keeps the endpoint it chose from the first card; an extended card naming another
    // origin changes nothing but the note.
    for (const origin of foreignEndpointOrigins(
      queried as unknown as Record<string, unknown>,
      publicUrl,
      this.rewriteOptions,
    )) {
      if (!foreign.includes(origin)) foreign.push(origin);
    }
    return { client, streaming: queried.capabilities?.streaming === true, foreignOrigins: foreign };
  }

  /**
   * The agent's task with its history ("tasks/get"), for a chat's stored anchors, in the same
   * plain form as the stream's events, which is the form history reading understands.
   */
  async getTask(taskId: string, signal?: AbortSignal): Promise<A2aTask> {
    // The agent's SDK puts the id into its own paths; one that is not a path segment is refused.
    pathSegment('tasks/get', 'task id', taskId);
    return this.oneCall(signal, async (call) => {
      const { client } = await this.connect(call.bind(this.fetch));
      return fromTask(
        await client.getTask(
          { tenant: '', id: taskId, historyLength: undefined },
          { signal: call.signal },
        ),
      );
    });
  }

  /**
   * Asks the agent to cancel a task ("tasks/cancel"), with the user's `reason` in the request's
   * metadata when there is one; rejects with the agent's reason.
   */
  async cancelTask(taskId: string, reason?: string): Promise<void> {
    pathSegment('tasks/cancel', 'task id', taskId);
    await this.oneCall(undefined, async (call) => {
      const { client } = await this.connect(call.bind(this.fetch));
      await client.cancelTask(
        { tenant: '', id: taskId, metadata: reason ? { reason } : undefined },
        { signal: call.signal },
      );
    });
  }

  /**
   * One call that is not a stream (card, client and the call itself): it ends as "the agent is not
   * responding" when the agent has not answered within `AGENT_CALL_TIMEOUT_MS`.
   */
  private async oneCall<T>(
    signal: AbortSignal | undefined,
    work: (call: Exchange) => Promise<T>,
  ): Promise<T> {
    const call = new Exchange(signal ?? new AbortController().signal, AGENT_CALL_TIMEOUT_MS);
    try {
      return await work(call);
    } catch (error) {
      throw call.stalled && !signal?.aborted ? new Error(AGENT_SILENT) : error;
    } finally {
      call.done();
    }
  }

  private discoverer(chatId: string): (taskId: string) => void {
    let reported = false;
    return (taskId) => {
      if (reported || taskId.trim() === '') return;
      reported = true;
      try {
        this.options.onA2aTaskIdDiscovered?.(chatId, taskId);
      } catch {
        // The chat store's bookkeeping never stops an exchange.
      }
    };
  }

  sendMessages: ChatTransport<ChatMessage>['sendMessages'] = async ({
    chatId,
    messages,
    abortSignal,
  }) => {
    return chunkStream(async (write, signal) => {
      if (signal.aborted) {
        write({ type: 'abort', reason: 'aborted' });
        return;
      }
      const session = this.session(chatId);
      const features = featuresOf(messages);
      const onTaskId = this.discoverer(chatId);
      const unreadable: string[] = [];
      const exchange = this.exchange(signal);
      const observed = observeFailures(exchange.bind(this.fetch));
      const foreign: string[] = [];
      let translator: StreamTranslator | undefined;
      try {
        const { request, fileTexts } = await buildSendRequest({
          messages,
          session,
          readAttachment: this.options.readAttachmentForA2a,
          onUnreadableAttachment: (name) => unreadable.push(name),
          userAgent: this.options.userAgent,
        });
        const question = [...messages].reverse().find((message) => message.role === 'user');
        if (unreadable.length > 0 && question) {
          try {
            this.options.onUnreadableAttachments?.(chatId, question.id, unreadable);
          } catch {
            // A notice that cannot be shown does not stop the message.
          }
        }
        const { client, streaming } = await this.connect(
          withFileTexts(observed.fetch, fileTexts),
          foreign,
        );
        if (signal.aborted) throw abortError();
        if (!streaming) {
          const result = await client.sendMessage(request, { signal: exchange.signal });
          onTaskId(isMessageResult(result) ? result.taskId : result.id);
          translateBlockingResult(
            isMessageResult(result) ? fromMessage(result) : fromTask(result),
            {
              write,
              session,
              pinnedContext: this.pinnedContext !== undefined,
            },
          );
          return;
        }
        translator = new StreamTranslator({
          write,
          session,
          pinnedContext: this.pinnedContext !== undefined,
          ...features,
          onTaskId,
        });
        translator.begin();
        await this.translate(
          client.sendMessageStream(request, { signal: exchange.signal }),
          translator,
          signal,
          exchange,
          this.reattacher(client, session, exchange),
        );
      } catch (error) {
        this.fail(error, signal, write, translator, observed.lastFailure(), foreign, exchange);
      } finally {
        exchange.done();
      }
    }, abortSignal);
  };

  reconnectToStream: ChatTransport<ChatMessage>['reconnectToStream'] = async ({ chatId }) => {
    const taskId = this.options.getResumeA2aTaskId?.(chatId)?.trim();
    if (!taskId) return null;
    return chunkStream(async (write, signal) => {
      const exchange = this.exchange(signal);
      const observed = observeFailures(exchange.bind(this.fetch));
      const foreign: string[] = [];
      let translator: StreamTranslator | undefined;
      try {
        pathSegment('tasks/resubscribe', 'task id', taskId);
        const { client, streaming } = await this.connect(observed.fetch, foreign);
        if (!streaming) return;
        const session = this.session(chatId);
        translator = new StreamTranslator({
          write,
          session,
          pinnedContext: this.pinnedContext !== undefined,
          reasoningEnabled: true,
          toolsEnabled: true,
          onTaskId: this.discoverer(chatId),
        });
        translator.begin();
        await this.translate(
          client.resubscribeTask({ tenant: '', id: taskId }, { signal: exchange.signal }),
          translator,
          signal,
          exchange,
          this.reattacher(client, session, exchange),
        );
      } catch (error) {
        this.fail(error, signal, write, translator, observed.lastFailure(), foreign, exchange);
      } finally {
        exchange.done();
      }
    });
  };

  private exchange(signal: AbortSignal): Exchange {
    return new Exchange(signal, this.options.streamIdleTimeoutMs ?? DEFAULT_STREAM_IDLE_TIMEOUT_MS);
  }

  /** Re-attaches to the task that waits for a sign-in, for a stream that closed meanwhile. */
  private reattacher(
    client: AgentClient,
    session: A2aSessionState,
    exchange: Exchange,
  ): () => AsyncIterable<StreamResponse> {
    return () => {
      const taskId = session.lastTaskId ?? '';
      pathSegment('tasks/resubscribe', 'task id', taskId);
      return client.resubscribeTask({ tenant: '', id: taskId }, { signal: exchange.signal });
    };
  }

  /**
   * Feeds the events to the translator until the exchange ends. A task that waits for a sign-in
   * goes on by itself once the user signed in elsewhere: when its stream closes meanwhile (an
   * agent of the older generation ends it there), the exchange re-attaches to the task, a few
   * times at most; when that is not possible, the reply ends showing the sign-in, which the user
   * can re-attach to later.
   */
  private async translate(
    events: AsyncIterable<StreamResponse>,
    translator: StreamTranslator,
    signal: AbortSignal,
    exchange: Exchange,
    reattach?: () => AsyncIterable<StreamResponse>,
  ): Promise<void> {
    let stream = events;
    for (let attempt = 0; ; attempt += 1) {
      try {
        for await (const response of stream) {
          if (signal.aborted) throw abortError();
          exchange.touch();
          if (translator.handle(fromStreamResponse(response))) break;
        }
      } catch (error) {
        // A re-attachment the agent refuses leaves the sign-in shown; any other failure is one.
        if (attempt === 0 || signal.aborted || !translator.isAwaitingSignIn) throw error;
        translator.finish();
        return;
      }
      // A reply cut short takes nothing more: its stream is cancelled.
      if (translator.isCutShort) exchange.cancel();
      if (translator.isEnded) return;
      if (signal.aborted) throw abortError();
      if (!translator.isAwaitingSignIn || !reattach) break;
      if (attempt >= MAX_SIGN_IN_REATTACHMENTS) {
        translator.finish();
        return;
      }
      stream = reattach();
    }
    // The stream closed before the task reached a final state: the answer may be cut short.
    throw new Error(NO_CLOSING_EVENT);
  }

  private fail(
    error: unknown,
    signal: AbortSignal,
    write: (chunk: StreamChunk) => void,
    translator: StreamTranslator | undefined,
    failure: FailedResponse | undefined,
    foreign: readonly string[],
    exchange: Exchange,
  ): void {
    // The user's cancellation first; then the agent's silence, whatever the request failed with.
    const cause = signal.aborted
      ? isAbortError(error)
        ? error
        : abortError()
      : exchange.stalled
        ? new Error(AGENT_SILENT)
        : error;
    const describe = () =>
      withForeignNote(describeExchangeError(cause, failure), foreign, this.ownOrigin);
    if (translator) {
      translator.fail(isAbortError(cause) ? cause : new Error(describe()));
      return;
    }
    if (isAbortError(cause)) {
      write({ type: 'abort', reason: 'aborted' });
      return;
    }
    const text = describe();
    write({ type: 'error', errorText: text.trim() === '' ? TASK_FAILED : text });
    write({ type: 'finish', finishReason: 'error' });
  }
}
