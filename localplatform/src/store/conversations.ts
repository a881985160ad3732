/**
 * Real history for the seeded chats: when the platform starts (and on reset), each seeded anchor
 * that is given by a message is sent to the chat's demo agent over A2A, once and then again for
 * each regenerated version, and the anchor takes the ids of the tasks that answered. Opening such
 * a chat then loads its messages through "tasks/get" like any other chat.
 */
import { randomUUID } from 'node:crypto';
import type { Seed } from './seed-schema';
import type { PlatformStore } from './store';

export interface ConversationSeedingOptions {
  publicBaseUrl: string;
  /** A bearer token the demo agents accept. */
  token: string;
  log: (line: string) => void;
}

interface JsonRpcAnswer {
  result?: { kind?: string; id?: string };
  error?: { message?: string };
}

async function sendMessage(
  options: ConversationSeedingOptions,
  slug: string,
  contextId: string,
  text: string,
): Promise<string> {
  const response = await fetch(`${options.publicBaseUrl}/agents/${slug}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${options.token}` },
    body: JSON.stringify({
      jsonrpc: '2.0',
      id: 1,
      method: 'message/send',
      params: {
        message: {
          kind: 'message',
          messageId: randomUUID(),
          role: 'user',
          contextId,
          parts: [{ kind: 'text', text }],
        },
        configuration: { blocking: true },
      },
    }),
    signal: AbortSignal.timeout(30_000),
  });
  const answer = (await response.json()) as JsonRpcAnswer;
  if (answer.result?.kind !== 'task' || !answer.result.id) {
    throw new Error(
      answer.error?.message ?? `agent ${slug} answered without a task (${response.status})`,
    );
  }
  return answer.result.id;
}

export async function seedConversations(
  seed: Seed,
  store: PlatformStore,
  options: ConversationSeedingOptions,
): Promise<void> {
  await Promise.all(
    seed.sessions.map(async (seeded) => {
      const session = store.sessions.get(seeded.id);
      const agent = store.agents.get(seeded.agentId);
      // Only the platform's own demo agents are talked to while seeding.
      if (!session || !agent || agent.externalUrl) return;
      for (const [index, anchor] of seeded.messageAnchors.entries()) {
        if (!('prompt' in anchor)) continue;
        try {
          const taskIds: string[] = [];
          for (let run = 0; run <= anchor.regenerations; run++) {
            taskIds.push(await sendMessage(options, agent.demoAgent, session.id, anchor.prompt));
          }
          session.messageAnchors[index] = {
            taskId: taskIds[0]!,
            regeneratedTasksId: taskIds.slice(1),
          };
        } catch (error) {
          options.log(
            `seeded chat ${session.id} keeps anchor ${index + 1} without history: ${(error as Error).message}`,
          );
        }
      }
    }),
  );
}
