import { afterAll, beforeAll, expect, it } from 'vitest';
import type { RunningPlatform } from '../server';
import { signIn, startTestPlatform } from '../test-support';

let platform: RunningPlatform;
let token: string;

beforeAll(async () => {
  platform = await startTestPlatform({ seedConversations: true });
  token = (await signIn(platform)).access_token;
});
afterAll(() => platform.close());

async function get(path: string) {
  const response = await fetch(`${platform.baseUrl}${path}`, {
    headers: { authorization: `Bearer ${token}` },
  });
  return (await response.json()) as Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
}

async function task(slug: string, id: string) {
  const response = await fetch(`${platform.baseUrl}/agents/${slug}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
    body: JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'tasks/get', params: { id } }),
  });
  return ((await response.json()) as { result: Record<string, any> }).result; // eslint-disable-line @typescript-eslint/no-explicit-any
}

it('gives seeded chats real tasks, with a version per regeneration', async () => {
  const { session } = await get('/u-api/ai-agents/v1/proj-demo/zentrova/sessions/session-today-1');
  const [first, second] = session.messageAnchors;
  expect(second.regeneratedTasksId).toHaveLength(1);
  for (const id of [first.taskId, second.taskId, second.regeneratedTasksId[0]]) {
    const loaded = await task('assistant', id);
    expect(loaded).toMatchObject({
      id,
      contextId: 'session-today-1',
      status: { state: 'completed' },
    });
  }
  const firstTask = await task('assistant', first.taskId);
  expect(firstTask.history[0].parts[0].text).toBe('Собери сводку обращений в поддержку за неделю');
});

it('seeds again on reset, with new tasks', async () => {
  const before = (await get('/u-api/ai-agents/v1/proj-demo/zentrova/sessions/session-today-2'))
    .session;
  await platform.reset();
  const after = (await get('/u-api/ai-agents/v1/proj-demo/zentrova/sessions/session-today-2'))
    .session;
  expect(after.messageAnchors[0].taskId).not.toBe(before.messageAnchors[0].taskId);
  expect((await task('reasoner', after.messageAnchors[0].taskId)).status.state).toBe('completed');
});
