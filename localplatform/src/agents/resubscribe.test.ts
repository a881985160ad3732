import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { TaskState, type StreamResponse } from '@a2a-js/sdk';
import type { Client } from '@a2a-js/sdk/client';
import type { TransportName } from './catalog';
import { CANCELLED_TEXT } from './executor';
import { LONG_RUNNER, longRunnerReport, longRunnerThinking } from './scripts';
import {
  collect,
  describeEvent,
  FAST,
  historyEnds,
  legacyClient,
  startAgentsServer,
  taskIdOf,
  userMessage,
  type AgentsServer,
} from './testing';

/** So slow that the long runner stays in its first stage until the test speeds it up. */
const HOLD = 1e-9;
const STAGES = LONG_RUNNER.stages.length;

const q = (text: string) => JSON.stringify(text);
const stageEvents = (n: number) => [
  `working: thought ${q(longRunnerThinking(n))}`,
  `artifact answer: ${q(longRunnerReport(n))}`,
];

let server: AgentsServer;
beforeAll(async () => {
  server = await startAgentsServer();
});
afterEach(() => {
  server.setSpeed(FAST);
});
afterAll(async () => {
  await server.close();
});

/** Starts the long runner and leaves after its first stage, as a client that closes the chat. */
async function startAndLeave(client: Client): Promise<{ taskId: string; seen: string[] }> {
  server.setSpeed(HOLD);
  const controller = new AbortController();
  const seen: StreamResponse[] = [];
  for await (const event of client.sendMessageStream(userMessage('Запусти миграцию'), {
    signal: controller.signal,
  })) {
    seen.push(event);
    if (seen.length === 3) {
      controller.abort();
      break;
    }
  }
  return { taskId: taskIdOf(seen), seen: seen.map(describeEvent) };
}

describe.each<TransportName>(['JSONRPC', 'HTTP+JSON'])('long-runner over %s', (transport) => {
  const asSeen = (lines: string[]) =>
    transport === 'JSONRPC'
      ? lines
      : lines.map((line) => line.replace(/\b(thought|answer) "/g, 'text "'));

  it('keeps running after the client leaves; re-attaching replays the task, then streams the rest', async () => {
    const client = await legacyClient(`${server.origin}/agents/long-runner`, transport);
    const { taskId, seen } = await startAndLeave(client);
    expect(seen).toEqual(asSeen(['task submitted', ...stageEvents(1)]));

    const running = await client.getTask({ tenant: '', id: taskId, historyLength: undefined });
    expect(running.status?.state).toBe(TaskState.TASK_STATE_WORKING);
    expect(historyEnds(running)).toEqual(
      asSeen(['user: text "Запусти миграцию"', `agent: thought ${q(longRunnerThinking(1))}`]),
    );

    const resumed = client.resubscribeTask({ tenant: '', id: taskId })[Symbol.asyncIterator]();
    const snapshot = await resumed.next();
    expect(snapshot.done).toBe(false);
    const task =
      snapshot.value?.payload?.$case === 'task' ? snapshot.value.payload.value : undefined;
    expect(task?.id).toBe(taskId);
    expect(task?.status?.state).toBe(TaskState.TASK_STATE_WORKING);
    expect(
      task?.artifacts.map((a) =>
        a.parts.map((p) => (p.content?.$case === 'text' ? p.content.value : '')),
      ),
    ).toEqual([[longRunnerReport(1)]]);

    server.setSpeed(FAST);
    const rest = await collect({ [Symbol.asyncIterator]: () => resumed });
    const remaining = Array.from({ length: STAGES - 1 }, (_, i) => stageEvents(i + 2)).flat();
    expect(rest.map(describeEvent)).toEqual(asSeen([...remaining, 'completed']));

    const done = await client.getTask({ tenant: '', id: taskId, historyLength: undefined });
    expect(done.status?.state).toBe(TaskState.TASK_STATE_COMPLETED);
    expect(historyEnds(done)).toEqual(
      asSeen(['user: text "Запусти миграцию"', `agent: answer ${q(longRunnerReport(STAGES))}`]),
    );
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(collect(client.resubscribeTask({ tenant: '', id: taskId }))).rejects.toThrow(
      /terminal state/,
    );
    quiet.mockRestore();
  });

  it('tasks/cancel stops the running task and ends an open stream with "canceled"', async () => {
    server.setSpeed(HOLD);
    const client = await legacyClient(`${server.origin}/agents/long-runner`, transport);
    const events = client.sendMessageStream(userMessage('Запусти миграцию'));
    const stream = events[Symbol.asyncIterator]();
    const first = [await stream.next(), await stream.next(), await stream.next()].map(
      (r) => r.value as StreamResponse,
    );
    const taskId = taskIdOf(first);

    const cancelled = await client.cancelTask({ tenant: '', id: taskId, metadata: undefined });
    expect(cancelled.status?.state).toBe(TaskState.TASK_STATE_CANCELED);
    const rest = await collect({ [Symbol.asyncIterator]: () => stream });
    expect(rest.map(describeEvent)).toEqual([`canceled: text ${q(CANCELLED_TEXT)}`]);

    server.setSpeed(FAST);
    const stored = await client.getTask({ tenant: '', id: taskId, historyLength: undefined });
    expect(stored.status?.state).toBe(TaskState.TASK_STATE_CANCELED);
  });
});

it('reset stops running tasks and forgets every task', async () => {
  const client = await legacyClient(`${server.origin}/agents/long-runner`, 'JSONRPC');
  const { taskId } = await startAndLeave(client);
  server.router.reset();
  await expect(
    client.getTask({ tenant: '', id: taskId, historyLength: undefined }),
  ).rejects.toThrow(/not found/i);
});
