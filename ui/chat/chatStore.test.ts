import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../conversation/message';
import type { ChatRecord, SessionAnchor } from './chatRecord';
import { chatNameFromMessage } from './chatName';
import { historySkeletonCount, loadAnchor, loadNewestPage, loadOlderPage } from './history';
import { createListRefresher } from './listRefresh';
import { createLocalChatStore, LOCAL_CHATS_KEY, type ChatStoreBacking } from './localChatStore';
import {
  type PendingOutbound,
  parsePendingOutbound,
  serialisePendingOutbound,
  takePendingOutbound,
  writePendingOutbound,
} from './pendingOutbound';
import { readSessionAnchors } from './sessionAnchors';
import { sessionToChatRecord } from './sessionRecord';
import { markLastUserMessageTask, reportRegeneration, reportSessionTask } from './sessionReports';
import { createSessionChatSource, FAILED_TO_CREATE_SESSION } from './workspace';

afterEach(() => {
  vi.useRealTimers();
});

/** An app store whose writes finish in the order given by the test, to expose lost updates. */
function memoryBacking(initial?: string) {
  const values = new Map<string, string>();
  if (initial !== undefined) values.set(LOCAL_CHATS_KEY, initial);
  const writes: string[] = [];
  const backing: ChatStoreBacking = {
    async getItem(key) {
      await new Promise((resolve) => setTimeout(resolve, 1));
      return values.get(key) ?? null;
    },
    async setItem(key, value) {
      await new Promise((resolve) => setTimeout(resolve, 1));
      writes.push(value);
      values.set(key, value);
    },
  };
  return { backing, values, writes };
}

const ZWSP = '\u200B';

describe('chat names from the first message', () => {
  it.each([
    [
      'please summarise the attached quarterly report in detail',
      'Analyst',
      'please summarise the attached quarterly',
    ],
    ['  two\n\twords  ', 'Analyst', 'two words'],
    [`${ZWSP}`, 'Analyst', 'Analyst'],
    ['', '', 'Chat'],
    ['one two three four five', undefined, 'one two three four five'],
    ['', '  ', 'Chat'],
    ['  ', undefined, 'Chat'],
  ])('%j with agent %j is named %j', (text, agent, name) => {
    expect(chatNameFromMessage(text, agent)).toBe(name);
  });
});

describe('session anchors', () => {
  it.each<[string, Record<string, unknown>, SessionAnchor[]]>([
    [
      'bare ids, trimmed; numbers as text; blanks dropped',
      { messageAnchors: [' t1 ', 7, '  ', Number.NaN] },
      [
        { taskId: 't1', regeneratedTasksId: [] },
        { taskId: '7', regeneratedTasksId: [] },
      ],
    ],
    [
      'snake-case list and every task id spelling',
      {
        message_anchors: [
          { task_id: 'a' },
          { taskID: 'b' },
          { a2aTaskId: 'c' },
          { a2a_task_id: 'd' },
          { messageTaskId: 'e' },
          { message_task_id: 'f' },
          { task: { task_id: 'g' } },
          { id: 'h' },
        ],
      },
      ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((taskId) => ({
        taskId,
        regeneratedTasksId: [],
      })),
    ],
    [
      'a blank first key falls through to the nested task, then the own id',
      {
        messageAnchors: [{ taskId: '  ', task: { id: ' ' }, id: 'own' }],
      },
      [{ taskId: 'own', regeneratedTasksId: [] }],
    ],
    [
      'regenerations of each spelling; other entries skipped',
      {
        messageAnchors: [
          { taskId: 'a', regenerated_task_ids: ['r1', 2, '', null, Infinity] },
          { taskId: 'b', regeneratedTaskIds: ['x'] },
        ],
      },
      [
        { taskId: 'a', regeneratedTasksId: ['r1', '2'] },
        { taskId: 'b', regeneratedTasksId: ['x'] },
      ],
    ],
    [
      'the last task when no anchor is usable',
      { messageAnchors: [{}], lastTaskId: ' last ' },
      [{ taskId: 'last', regeneratedTasksId: [] }],
    ],
    [
      'the snake-case last task of an empty list',
      { messageAnchors: [], last_task_id: 'z' },
      [{ taskId: 'z', regeneratedTasksId: [] }],
    ],
    ['nothing at all', { lastTaskId: '  ' }, []],
  ])('%s', (_case, session, anchors) => {
    expect(readSessionAnchors(session)).toEqual(anchors);
  });

  it('a session becomes a chat named "Chat" when its name is blank, with anchors only when opened', () => {
    const now = () => new Date('2026-01-02T03:04:05.000Z');
    const session = { id: 's1', name: '  ', agentId: 'a1', messageAnchors: ['t1'] };
    const opened = sessionToChatRecord(session, { publicUrl: 'http://x', withAnchors: true, now });
    expect(opened).toMatchObject({
      id: 's1',
      name: 'Chat',
      agentId: 'a1',
      publicUrl: 'http://x',
      updatedTime: '2026-01-02T03:04:05.000Z',
      messages: [],
      chatSettings: { toolCallingEnabled: true, answerLogicEnabled: true },
      zentrovaMessageAnchors: [{ taskId: 't1', regeneratedTasksId: [] }],
    });
    expect(sessionToChatRecord(session, { publicUrl: '' })).not.toHaveProperty(
      'zentrovaMessageAnchors',
    );
  });
});

describe('local chat store', () => {
  it.each([
    ['an object', '{"id":"x"}'],
    ['text that is not JSON', 'not json'],
    ['a number', '3'],
  ])('reads %s under the key as no chats', async (_case, stored) => {
    const { backing } = memoryBacking(stored);
    expect(await createLocalChatStore(backing).loadChats()).toEqual([]);
  });

  it('normalises records on read', async () => {
    const { backing } = memoryBacking(
      JSON.stringify([{ id: 'a', name: 'A', agentId: 'g', publicUrl: 5, messages: 'x' }, 'junk']),
    );
    expect(await createLocalChatStore(backing).getChatById('a')).toMatchObject({
      publicUrl: '',
      messages: [],
      chatSettings: { toolCallingEnabled: true, answerLogicEnabled: true },
    });
  });

  it('keeps both of two quick toggle changes', async () => {
    const { backing } = memoryBacking('[]');
    const store = createLocalChatStore(backing);
    const chat = await store.addChat({ name: 'N', agentId: 'g', publicUrl: 'http://x' });
    const other = await store.addChat({ name: 'M', agentId: 'g', publicUrl: 'http://x' });
    // Two saves started in the same turn: without serialising, the second read-modify-write
    // would start from the list the first had not written yet and drop its change.
    await Promise.all([
      store.saveChat({
        ...chat,
        chatSettings: { toolCallingEnabled: false, answerLogicEnabled: true },
      }),
      store.saveChat({
        ...other,
        chatSettings: { toolCallingEnabled: true, answerLogicEnabled: false },
      }),
    ]);
    const saved = await store.loadChats();
    expect(saved.map((record) => [record.id, record.chatSettings])).toEqual([
      [chat.id, { toolCallingEnabled: false, answerLogicEnabled: true }],
      [other.id, { toolCallingEnabled: true, answerLogicEnabled: false }],
    ]);
  });

  it('a failed write does not block the next one', async () => {
    const { backing } = memoryBacking('[]');
    const failing: ChatStoreBacking = {
      getItem: backing.getItem,
      setItem: vi
        .fn()
        .mockRejectedValueOnce(new Error('disk full'))
        .mockImplementation(backing.setItem),
    };
    const store = createLocalChatStore(failing);
    await expect(store.addChat({ name: 'a', agentId: 'g', publicUrl: '' })).rejects.toThrow(
      'disk full',
    );
    await store.addChat({ name: 'b', agentId: 'g', publicUrl: '' });
    expect((await store.loadChats()).map((record) => record.name)).toEqual(['b']);
  });

  it('adds with a 21-character URL-safe id and keeps the agent name only when given', async () => {
    const { backing } = memoryBacking();
    const store = createLocalChatStore(backing);
    const withName = await store.addChat({
      name: 'a',
      agentId: 'g',
      publicUrl: '',
      agentName: 'Bot',
    });
    const without = await store.addChat({ name: 'b', agentId: 'g', publicUrl: '', agentName: '' });
    expect(withName.id).toMatch(/^[A-Za-z0-9_-]{21}$/);
    expect(withName.agentNameForIcon).toBe('Bot');
    expect(without).not.toHaveProperty('agentNameForIcon');
  });

  it('pages, sorts by time and searches within the page without changing the total', async () => {
    const records = ['c', 'a', 'd', 'b'].map((letter, index) => ({
      id: letter,
      name: `Chat ${letter.toUpperCase()}`,
      agentId: index % 2 === 0 ? 'g1' : 'g2',
      publicUrl: '',
      updatedTime: `2026-01-0${'abcd'.indexOf(letter) + 1}`,
      messages: [],
    }));
    const { backing, writes } = memoryBacking(JSON.stringify(records));
    const store = createLocalChatStore(backing);
    const ids = (page: { items: ChatRecord[] }) => page.items.map((record) => record.id);
    expect(ids(await store.listChatsPaginated(0, 3, undefined, 'desc'))).toEqual(['d', 'c', 'b']);
    expect(ids(await store.listChatsPaginated(1, 2, undefined, 'asc'))).toEqual(['b', 'c']);
    expect(await store.listChatsPaginated(0, 2, 'chat a', 'asc')).toMatchObject({ total: 4 });
    expect(ids(await store.listChatsPaginated(0, 2, 'CHAT A', 'asc'))).toEqual(['a']);
    expect(ids(await store.listChatsPaginated(2, 2, 'chat a', 'asc'))).toEqual([]);
    const byAgent = await store.listChatsByAgentPaginated('g1', 0, 1, 'desc');
    expect([byAgent.total, ids(byAgent)]).toEqual([2, ['d']]);
    await store.deleteChat('nope');
    expect(writes).toEqual([]);
    await store.deleteChat('a');
    expect((await store.loadChats()).map((record) => record.id)).toEqual(['c', 'd', 'b']);
  });

  it('saving replaces in place, stamps the time, and appends an unknown chat', async () => {
    const { backing } = memoryBacking(
      JSON.stringify([
        { id: 'a', name: 'A', agentId: 'g', publicUrl: '', updatedTime: 'old', messages: [] },
        { id: 'b', name: 'B', agentId: 'g', publicUrl: '', updatedTime: 'old', messages: [] },
      ]),
    );
    const store = createLocalChatStore(backing, () => new Date('2026-05-05T00:00:00.000Z'));
    const [a] = await store.loadChats();
    await store.saveChat({ ...a!, name: 'A2' });
    await store.saveChat({ ...a!, id: 'c' });
    const all = await store.loadChats();
    expect(all.map((record) => [record.id, record.name, record.updatedTime])).toEqual([
      ['a', 'A2', '2026-05-05T00:00:00.000Z'],
      ['b', 'B', 'old'],
      ['c', 'A', '2026-05-05T00:00:00.000Z'],
    ]);
  });
});

describe('pending first message', () => {
  const attachment = { localPath: '/tmp/a.png', name: 'a.png', kind: 'image' as const };

  it.each<[string, PendingOutbound, string]>([
    ['plain text', { text: 'hello' }, 'hello'],
    [
      'attachments without text',
      { text: '', attachments: [attachment] },
      JSON.stringify({ text: ZWSP, attachments: [attachment] }),
    ],
  ])('%s is stored in its form and read back', (_case, pending, stored) => {
    expect(serialisePendingOutbound(pending)).toBe(stored);
    expect(parsePendingOutbound(stored)).toEqual(
      pending.attachments ? { text: ZWSP, attachments: pending.attachments } : pending,
    );
  });

  it.each([
    ['JSON without a text field is bare text', '{"a":1}', { text: '{"a":1}' }],
    ['a JSON string is bare text', '"quoted"', { text: '"quoted"' }],
    ['a non-text text field is a zero-width space', '{"text":5}', { text: ZWSP }],
  ])('%s', (_case, stored, pending) => {
    expect(parsePendingOutbound(stored)).toEqual(pending);
  });

  it('is taken once and survives a storage that throws', () => {
    const storage = new Map<string, string>();
    const session = {
      getItem: (key: string) => storage.get(key) ?? null,
      setItem: (key: string, value: string) => void storage.set(key, value),
      removeItem: (key: string) => void storage.delete(key),
    };
    writePendingOutbound(session, 'c1', { text: 'hi' });
    expect(takePendingOutbound(session, 'c1')).toEqual({ text: 'hi' });
    expect(takePendingOutbound(session, 'c1')).toBeUndefined();
    const broken = {
      ...session,
      setItem: () => {
        throw new Error('quota');
      },
    };
    expect(() => writePendingOutbound(broken, 'c2', { text: 'x' })).not.toThrow();
  });
});

function task(id: string, state: string, text = id) {
  return {
    id,
    status: { state },
    history: [
      { role: 'user', messageId: `${id}-q`, parts: [{ kind: 'text', text: `question ${text}` }] },
      { role: 'agent', messageId: `${id}-a`, parts: [{ kind: 'text', text: `answer ${text}` }] },
    ],
  };
}

describe('history pages', () => {
  const anchors: SessionAnchor[] = Array.from({ length: 30 }, (_, index) => ({
    taskId: `t${index}`,
    regeneratedTasksId: [],
  }));
  const fetchTask = async (id: string) => task(id, 'completed');
  const shown = (messages: ChatMessage[]) =>
    messages
      .filter((message) => message.role === 'user')
      .map((message) => message.id.replace('-q', ''));
  const range = (from: number, to: number) =>
    Array.from({ length: to - from + 1 }, (_, i) => `t${from + i}`);

  it('30 anchors page 18–29, then 6–17, then 0–5, then report no older page', async () => {
    expect(historySkeletonCount(30)).toBe(24);
    expect(historySkeletonCount(3)).toBe(6);
    const newest = await loadNewestPage(anchors, fetchTask);
    expect([newest.windowStart, shown(newest.messages)]).toEqual([18, range(18, 29)]);
    const older = await loadOlderPage(anchors, newest.windowStart, fetchTask);
    expect([older?.windowStart, shown(older!.messages)]).toEqual([6, range(6, 17)]);
    const oldest = await loadOlderPage(anchors, older!.windowStart, fetchTask);
    expect([oldest?.windowStart, shown(oldest!.messages)]).toEqual([0, range(0, 5)]);
    expect(await loadOlderPage(anchors, 0, fetchTask)).toBeUndefined();
  });

  it.each([
    ['the newest regeneration', [], 'r2'],
    ['the older regeneration when the newest fails', ['r2'], 'r1'],
    ['the own task when every regeneration fails', ['r2', 'r1'], 't'],
  ])('an anchor with regenerations shows %s', async (_case, failing, expected) => {
    const asked: string[] = [];
    const loaded = await loadAnchor(
      { taskId: 't', regeneratedTasksId: ['r1', '', ' r2 ', 'r2'] },
      async (id) => {
        asked.push(id);
        if (failing.includes(id)) throw new Error('not found');
        return task(id, 'completed');
      },
    );
    expect(loaded?.taskId).toBe(expected);
    expect(new Set(asked).size).toBe(asked.length);
  });

  it('an anchor that loads under no id is left out, the others still load', async () => {
    const page = await loadNewestPage(anchors.slice(0, 3), async (id) => {
      if (id === 't1') throw new Error('gone');
      return task(id, 'completed');
    });
    expect(shown(page.messages)).toEqual(['t0', 't2']);
  });

  it.each([
    ['working', 't2'],
    ['submitted', 't2'],
    ['TASK_STATE_WORKING', 't2'],
    ['TASK_STATE_SUBMITTED', 't2'],
    ['completed', undefined],
    ['TASK_STATE_COMPLETED', undefined],
    ['input-required', undefined],
    ['', undefined],
  ])('the newest loaded task in state %s gives resume id %s', async (state, resume) => {
    const page = await loadNewestPage(anchors.slice(0, 3), async (id) =>
      task(id, id === 't2' ? state : 'completed'),
    );
    expect(page.resumeTaskId).toBe(resume);
  });

  it.each([
    ['without an id', undefined],
    ['with an empty id', ''],
  ])('a running task given %s resumes under the id it was asked by', async (_case, id) => {
    const page = await loadNewestPage(anchors.slice(0, 3), async (asked) => ({
      ...task(asked, asked === 't2' ? 'working' : 'completed'),
      ...(asked === 't2' ? { id } : {}),
    }));
    expect(page.resumeTaskId).toBe('t2');
    expect(shown(page.messages)).toEqual(['t0', 't1', 't2']);
  });

  it('a running task that cannot be loaded does not make an older loaded task resumable', async () => {
    const page = await loadNewestPage(anchors.slice(0, 2), async (id) => {
      if (id === 't1') throw new Error('gone');
      return task(id, 'completed');
    });
    expect(page.resumeTaskId).toBeUndefined();
  });
});

describe('session reports', () => {
  const messages: ChatMessage[] = [
    {
      id: 'u1',
      role: 'user',
      parts: [{ type: 'text', text: 'q1' }],
      metadata: { zentrova: { sessionTaskId: 'task-1' } },
    },
    { id: 'a1', role: 'assistant', parts: [{ type: 'text', text: 'a1' }] },
    {
      id: 'u2',
      role: 'user',
      parts: [{ type: 'text', text: 'q2' }],
      metadata: { zentrova: { sessionTaskId: 'task-2' } },
    },
    { id: 'a2', role: 'assistant', parts: [{ type: 'text', text: 'a2' }] },
  ];

  function reporter(addSessionTask: () => Promise<unknown>) {
    return {
      getProjectId: vi.fn(async () => 'p1'),
      addSessionTask: vi.fn(addSessionTask),
      regenerateSessionTask: vi.fn(async () => undefined),
    };
  }

  it('gives up on a task report after ten seconds, and ignores failures', async () => {
    vi.useFakeTimers();
    const hanging = reporter(() => new Promise(() => undefined));
    const report = reportSessionTask(hanging, 's1', 't1');
    await vi.advanceTimersByTimeAsync(9_999);
    let settled = false;
    void report.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await report).toBe(false);
    expect(hanging.addSessionTask).toHaveBeenCalledWith('p1', 's1', 't1');
    expect(
      await reportSessionTask(
        reporter(async () => Promise.reject(new Error('500'))),
        's1',
        't1',
      ),
    ).toBe(false);
    expect(
      await reportSessionTask(
        reporter(async () => undefined),
        's1',
        't1',
      ),
    ).toBe(true);
  });

  it('marks the last user message once', () => {
    const marked = markLastUserMessageTask(messages, 'task-9');
    expect(marked[2]?.metadata?.zentrova?.sessionTaskId).toBe('task-9');
    expect(marked[0]).toBe(messages[0]);
    expect(markLastUserMessageTask(marked, 'task-9')).toBe(marked);
    expect(markLastUserMessageTask([], 'x')).toEqual([]);
  });

  it.each<[string, ChatMessage[], string | undefined]>([
    ['the question before the last reply', messages, 'task-2'],
    ['no report when the reply is the first message', messages.slice(1, 2), undefined],
    [
      'no report when the question carries no task',
      [messages[1]!, { ...messages[2]!, metadata: {} }, messages[3]!],
      undefined,
    ],
  ])('regeneration: %s', async (_case, list, taskId) => {
    const target = reporter(async () => undefined);
    await reportRegeneration(target, 's1', list);
    expect(target.regenerateSessionTask.mock.calls).toEqual(taskId ? [['p1', 's1', taskId]] : []);
  });

  it('a failed regeneration report does not stop the regeneration', async () => {
    const target = reporter(async () => undefined);
    target.regenerateSessionTask.mockRejectedValueOnce(new Error('500'));
    await expect(reportRegeneration(target, 's1', messages)).resolves.toBeUndefined();
  });
});

describe('platform chat source', () => {
  it.each([
    ['no session', {}],
    ['a session without an id', { session: { name: 'x' } }],
  ])(
    'opening gives nothing for %s; creating fails with the platform text',
    async (_case, answer) => {
      const source = createSessionChatSource({
        getProjectId: async () => 'p',
        getSession: async () => answer as never,
        createSession: async () => answer as never,
      });
      expect(await source.getChatById('s')).toBeUndefined();
      await expect(source.addChat('g', 'n', 'http://x', 'Bot')).rejects.toThrow(
        FAILED_TO_CREATE_SESSION,
      );
    },
  );

  it('creates the session with empty description and logo', async () => {
    const createSession = vi.fn(async () => ({
      session: { id: 's9', name: 'hello there', agentId: 'g' },
    }));
    const source = createSessionChatSource({
      getProjectId: async () => 'p',
      getSession: vi.fn(),
      createSession,
    });
    const chat = await source.addChat('g', 'hello there', 'http://x', 'Bot');
    expect(createSession).toHaveBeenCalledWith('p', {
      name: 'hello there',
      description: '',
      agentId: 'g',
      logoUri: '',
    });
    expect(chat).toMatchObject({ id: 's9', publicUrl: 'http://x', agentNameForIcon: 'Bot' });
  });
});

describe('chat list refresh', () => {
  it('runs 700 ms after the last end per agent, and a failure is ignored', async () => {
    vi.useFakeTimers();
    const refresh = vi.fn(async (agentId: string) => {
      if (agentId === 'bad') throw new Error('offline');
    });
    const refresher = createListRefresher(refresh);
    refresher.schedule('g');
    await vi.advanceTimersByTimeAsync(500);
    refresher.schedule('g');
    refresher.schedule('bad');
    await vi.advanceTimersByTimeAsync(699);
    expect(refresh).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(refresh.mock.calls).toEqual([['g'], ['bad']]);
  });
});
