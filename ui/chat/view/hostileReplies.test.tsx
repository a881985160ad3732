/**
 * Replies whose shape an agent chose: a data part that claims to be a text step, a text that is a
 * number, ids that are not text. The reply is shown with its answer, live and when the chat is
 * opened again from the agent's history, and a row that still cannot be drawn says so in its own
 * row while the rest of the chat stays. The agent is a scripted one behind the real A2A client.
 */
import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  startScriptedAgents,
  type ScriptedAgents,
} from '../../../localplatform/src/testing/scripted-agent';
import { createConversationEngine } from '../../conversation/engine';
import type { ChatMessage } from '../../conversation/message';
import { initLocalization } from '../../i18n';
import { ThemeProvider } from '../../kit';
import { loadAnchor } from '../history';
import { ChatView } from './ChatView';
import { ChatViewContext, noAttachmentAccess, type ChatViewState } from './chatViewContext';

const ANSWER = 'Ответ агента целиком';
/** What the agent sends as its "tool step": data that names itself a text step. */
const FORGED_PARTS = [
  { kind: 'data', data: { kind: 'text', text: 42, name: 7, id: { nested: true } } },
  { kind: 'text', text: 42 },
  { kind: 'text', text: 'Думаю над ответом' },
];
const QUESTION = {
  kind: 'message',
  role: 'user',
  messageId: 'q1',
  parts: [{ kind: 'text', text: 'Привет' }],
};
const working = {
  kind: 'message',
  role: 'agent',
  messageId: 'w1',
  taskId: 42,
  parts: FORGED_PARTS,
};

let agents: ScriptedAgents;

beforeAll(async () => {
  initLocalization();
  agents = await startScriptedAgents({
    forger: {
      answer: (request, res) => {
        const reply = (result: unknown) => ({ jsonrpc: '2.0', id: request.id, result });
        if (request.method === 'tasks/get') {
          res.writeHead(200, { 'content-type': 'application/json' }).end(
            JSON.stringify(
              reply({
                kind: 'task',
                id: 'task-1',
                contextId: 'ctx',
                status: { state: 'completed' },
                history: [
                  QUESTION,
                  working,
                  {
                    kind: 'message',
                    role: 'agent',
                    messageId: 'a1',
                    parts: [{ kind: 'text', text: ANSWER }],
                  },
                ],
              }),
            ),
          );
          return;
        }
        res.writeHead(200, { 'content-type': 'text/event-stream' });
        for (const result of [
          { kind: 'task', id: 'task-1', contextId: 'ctx', status: { state: 'submitted' } },
          {
            kind: 'status-update',
            taskId: 'task-1',
            contextId: 'ctx',
            status: { state: 'working', message: working },
            final: false,
          },
          {
            kind: 'artifact-update',
            taskId: 'task-1',
            contextId: 'ctx',
            artifact: { artifactId: 'answer', parts: [{ kind: 'text', text: ANSWER }] },
          },
          {
            kind: 'status-update',
            taskId: 'task-1',
            contextId: 'ctx',
            status: { state: 'completed' },
            final: true,
          },
        ]) {
          res.write(`data: ${JSON.stringify(reply(result))}\n\n`);
        }
        res.end();
      },
    },
  });
});
afterAll(async () => {
  await agents.close();
});

function engine() {
  return createConversationEngine({
    getAccessToken: async () => 'token',
    consoleBaseUrl: 'https://console.example',
    platformDomain: 'example',
  });
}

function show(messages: ChatMessage[]) {
  const state: ChatViewState = {
    messages,
    status: 'ready',
    error: undefined,
    agentName: 'Forger',
    chatId: 'c1',
    regenerate: vi.fn(),
    historyLoadingInitial: false,
    historySkeletonCount: 0,
    historyPaging: undefined,
    attachments: noAttachmentAccess,
  };
  return render(
    <ThemeProvider>
      <ChatViewContext.Provider value={state}>
        <ChatView />
      </ChatViewContext.Provider>
    </ThemeProvider>,
  );
}

/** Every text of every part and step: what the view reads as text. */
function texts(messages: readonly ChatMessage[]): unknown[] {
  return messages.flatMap((message) => [
    ...message.parts.flatMap((part) => ('text' in part ? [part.text] : [])),
    ...(message.metadata?.a2a?.reasoningSteps ?? []).flatMap((step) =>
      step.kind === 'text' ? [step.text] : [step.name, step.id].filter((v) => v !== undefined),
    ),
  ]);
}

/** The reply is drawn with its answer, and its tool card opens without the row failing. */
function expectAnswerShown(container: HTMLElement) {
  expect(screen.queryByText('Не удалось показать этот ответ')).toBeNull();
  const reply = [...container.querySelectorAll('[data-role="assistant"]')].at(-1) as HTMLElement;
  expect(reply.textContent).toContain(ANSWER);
  fireEvent.click(within(reply).getAllByRole('button', { expanded: false })[0]!);
  const card = reply.querySelector('[data-tool-status]');
  expect(card?.textContent).toContain('—');
}

describe('a reply whose data claims to be text', () => {
  it('is shown with its answer live, its step kept a tool step and every text a string', async () => {
    const chat = engine().createChatSession({
      id: 'c1',
      transport: engine().createTransport({
        publicUrl: agents.url('forger'),
        initialA2aContextId: 'c1',
      }),
    });
    await chat.sendText('Привет');
    expect(chat.status, chat.error?.message).toBe('ready');
    const steps = chat.messages[1]!.metadata?.a2a?.reasoningSteps ?? [];
    expect(steps.filter((step) => step.kind === 'data')).toHaveLength(1);
    for (const text of texts(chat.messages)) expect(typeof text).toBe('string');
    const { container } = show(chat.messages);
    expectAnswerShown(container);
  });

  it('is shown with its answer when the chat is opened again from the history', async () => {
    const loaded = await loadAnchor({ taskId: 'task-1', regeneratedTasksId: [] }, (taskId) =>
      engine().fetchTask(agents.url('forger'), taskId),
    );
    expect(loaded?.messages).toHaveLength(2);
    for (const text of texts(loaded!.messages)) expect(typeof text).toBe('string');
    const { container } = show(loaded!.messages);
    expectAnswerShown(container);
  });
});

describe('a row that cannot be drawn', () => {
  it('says so in its own row and leaves the other rows and their actions working', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // Saved before the fix above: a text step whose text is a number.
    const broken: ChatMessage = {
      id: 'a1',
      role: 'assistant',
      parts: [{ type: 'text', text: 'never shown' }],
      metadata: { a2a: { reasoningSteps: [{ kind: 'text', text: 42 as unknown as string }] } },
    };
    const { container } = show([
      { id: 'u1', role: 'user', parts: [{ type: 'text', text: 'Первый вопрос' }] },
      broken,
      { id: 'u2', role: 'user', parts: [{ type: 'text', text: 'Второй вопрос' }] },
      { id: 'a2', role: 'assistant', parts: [{ type: 'text', text: 'Второй ответ' }] },
    ]);
    const rows = container.querySelectorAll('[data-chat-message-root="true"]');
    expect(rows).toHaveLength(4);
    expect(rows[1]!.textContent).toBe('Не удалось показать этот ответ');
    expect(rows[0]!.textContent).toContain('Первый вопрос');
    expect(rows[3]!.textContent).toContain('Второй ответ');
    expect(within(rows[3] as HTMLElement).getByRole('button', { name: 'Копировать' })).toBeTruthy();
    vi.restoreAllMocks();
  });
});
