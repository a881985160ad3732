/**
 * Test support: A2A agents in memory behind a fetch, for the app's agent calls (`agentFetch` of
 * the services graph). Each agent answers its 0.3 card and "tasks/get" over JSON-RPC from a table
 * of tasks; a task id the table marks as failing answers a JSON-RPC error, as an agent that lost
 * the task would.
 */

export interface FakeTaskMessage {
  role: 'user' | 'agent';
  text: string;
}

/** A finished task: the question and the reply, as "tasks/get" returns its history. */
export function finishedTask(id: string, question: string, reply: string) {
  const history: FakeTaskMessage[] = [
    { role: 'user', text: question },
    { role: 'agent', text: reply },
  ];
  return { id, history, state: 'completed' };
}

export interface FakeTask {
  id: string;
  history: FakeTaskMessage[];
  state: string;
}

export function createFakeAgents(tasks: Record<string, FakeTask | 'fails'>) {
  const asked: string[] = [];
  const fetchImpl: typeof fetch = async (input, init) => {
    const url = new URL(String(input instanceof Request ? input.url : input));
    if (url.pathname.endsWith('/.well-known/agent.json')) {
      const base = `${url.origin}${url.pathname.slice(0, -'/.well-known/agent.json'.length)}`;
      return Response.json({
        name: 'Fake agent',
        description: 'An agent in memory',
        url: base,
        version: '1.0.0',
        protocolVersion: '0.3.0',
        preferredTransport: 'JSONRPC',
        capabilities: { streaming: true },
        defaultInputModes: ['text/plain'],
        defaultOutputModes: ['text/plain'],
        skills: [],
      });
    }
    const body = JSON.parse(String(init?.body ?? '{}')) as {
      id: unknown;
      method: string;
      params: { id: string };
    };
    if (body.method !== 'tasks/get') {
      return Response.json({
        jsonrpc: '2.0',
        id: body.id,
        error: { code: -32601, message: `${body.method} is not served here` },
      });
    }
    const taskId = body.params.id;
    asked.push(taskId);
    const task = tasks[taskId];
    if (!task || task === 'fails') {
      return Response.json({
        jsonrpc: '2.0',
        id: body.id,
        error: { code: -32001, message: `Task ${taskId} not found` },
      });
    }
    return Response.json({
      jsonrpc: '2.0',
      id: body.id,
      result: {
        kind: 'task',
        id: task.id,
        contextId: 'context',
        status: { state: task.state },
        history: task.history.map((message, index) => ({
          kind: 'message',
          messageId: `${task.id}-m${index}`,
          role: message.role,
          parts: [{ kind: 'text', text: message.text }],
        })),
      },
    });
  };
  return { fetch: fetchImpl, asked, tasks };
}
