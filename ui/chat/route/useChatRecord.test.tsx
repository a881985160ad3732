import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Agent } from '../../platform/records/agent';
import type { ChatRecord, SessionAnchor } from '../chatRecord';
import { pendingOutboundKey } from '../pendingOutbound';
import { DEFAULT_WORKSPACE_CONFIG, type AgentChatWorkspace } from '../workspace';
import { useChatRecord, type ChatRouteDeps } from './useChatRecord';

const agent: Agent = {
  id: 'g1',
  name: 'Analyst',
  publicUrl: ' http://127.0.0.1:8800/agents/echo ',
  mcpServers: [],
};

function record(anchors: SessionAnchor[] = [], id = 's1'): ChatRecord {
  return {
    id,
    name: 'Chat',
    agentId: 'g1',
    publicUrl: '',
    updatedTime: '',
    messages: [],
    chatSettings: { toolCallingEnabled: true, answerLogicEnabled: true },
    zentrovaMessageAnchors: anchors,
  };
}

function storage() {
  const values = new Map<string, string>();
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

function deps(
  dataSource: Partial<AgentChatWorkspace['dataSource']>,
  extra: Partial<ChatRouteDeps> = {},
): ChatRouteDeps {
  return {
    workspace: {
      dataSource: dataSource as AgentChatWorkspace['dataSource'],
      config: DEFAULT_WORKSPACE_CONFIG,
    },
    fetchTask: async (_url, taskId) => ({
      id: taskId,
      status: { state: 'completed' },
      history: [
        { role: 'user', messageId: `${taskId}-q`, parts: [{ kind: 'text', text: 'q' }] },
        { role: 'agent', messageId: `${taskId}-a`, parts: [{ kind: 'text', text: 'a' }] },
      ],
    }),
    sessionStorage: storage(),
    refreshSessionLists: vi.fn(),
    openCreatedChat: vi.fn(),
    ...extra,
  };
}

describe('chat route record', () => {
  it.each([
    ['a missing chat', async () => undefined, 'Chat not found'],
    [
      'a failed load',
      async () => Promise.reject(new Error('Session service unavailable')),
      'Session service unavailable',
    ],
  ])('shows %s as its text', async (_case, getChatById, text) => {
    const { result } = renderHook(() => useChatRecord(agent, 's1', deps({ getChatById })));
    await waitFor(() => expect(result.current.state.error).toBe(text));
  });

  it('opens with the agent’s current address, takes the stored first message once, and pages 30 anchors back', async () => {
    const anchors = Array.from({ length: 30 }, (_, index) => ({
      taskId: `t${index}`,
      regeneratedTasksId: [],
    }));
    const session = storage();
    session.setItem(pendingOutboundKey('s1'), 'hello');
    const { result } = renderHook(() =>
      useChatRecord(
        agent,
        's1',
        deps({ getChatById: async () => record(anchors) }, { sessionStorage: session }),
      ),
    );
    await waitFor(() => expect(result.current.state.chat?.messages).toHaveLength(24));
    expect(result.current.state.chat?.publicUrl).toBe('http://127.0.0.1:8800/agents/echo');
    expect(result.current.state.pending).toEqual({ text: 'hello' });
    expect(session.values.size).toBe(0);
    expect(result.current.state.chat?.messages[0]?.id).toBe('t18-q');
    act(() => result.current.loadOlder());
    await waitFor(() => expect(result.current.state.chat?.messages).toHaveLength(48));
    act(() => result.current.loadOlder());
    await waitFor(() => expect(result.current.state.chat?.messages).toHaveLength(60));
    expect(result.current.state.hasOlder).toBe(false);
    expect(result.current.state.chat?.messages[0]?.id).toBe('t0-q');
  });

  it('creates a chat from its first words, hands the message over and replaces the route', async () => {
    const addChat = vi.fn(async () => record([], 'new1'));
    const extra = deps({ addChat });
    const { result } = renderHook(() => useChatRecord(agent, undefined, extra));
    await act(() =>
      result.current.createChat('please summarise the attached quarterly report in detail', [
        { localPath: '/tmp/q.pdf', name: 'q.pdf', kind: 'file' },
      ]),
    );
    expect(addChat).toHaveBeenCalledWith(
      'g1',
      'please summarise the attached quarterly',
      'http://127.0.0.1:8800/agents/echo',
      'Analyst',
    );
    expect(JSON.parse(extra.sessionStorage!.getItem(pendingOutboundKey('new1'))!)).toMatchObject({
      attachments: [{ name: 'q.pdf' }],
    });
    expect(extra.refreshSessionLists).toHaveBeenCalledWith('g1');
    expect(extra.openCreatedChat).toHaveBeenCalledWith('g1', 'new1');
  });

  it('keeps a chat it created loaded when the route moves to it, so its panel is not remounted', async () => {
    const extra = deps({
      addChat: async () => record([], 'new1'),
      getChatById: async () => record([], 'new1'),
    });
    const seen: boolean[] = [];
    const { result, rerender } = renderHook(
      ({ chatId }: { chatId: string | undefined }) => {
        const route = useChatRecord(agent, chatId, extra);
        if (chatId === 'new1') seen.push(route.state.loaded && route.state.chat?.id === 'new1');
        return route;
      },
      { initialProps: { chatId: undefined as string | undefined } },
    );
    await act(() => result.current.createChat('hello there'));
    rerender({ chatId: 'new1' });
    await waitFor(() => expect(result.current.state.chat?.id).toBe('new1'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(seen.length).toBeGreaterThan(1);
    expect(seen.every(Boolean)).toBe(true);
    expect(result.current.state.pending).toEqual({ text: 'hello there' });
  });

  it('drops a finished exchange that belongs to a chat the route has left', async () => {
    const { result } = renderHook(() =>
      useChatRecord(agent, 's1', deps({ getChatById: async () => record() })),
    );
    await waitFor(() => expect(result.current.state.chat?.id).toBe('s1'));
    act(() => result.current.syncMessages('other', [{ id: 'x', role: 'user', parts: [] }]));
    expect(result.current.state.chat?.messages).toEqual([]);
  });
});
