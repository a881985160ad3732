// @vitest-environment node
// The chat panel's model as a plain object: no React, no page.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../../conversation/message';
import { existingChatKey, newChatKey } from '../chatKey';
import type { ChatRecord } from '../chatRecord';
import {
  canSend,
  createChatPanelModel,
  DRAFT_SAVE_DELAY_MS,
  type ChatPanelInputs,
} from './chatPanelModel';
import type { ChatPanelServices } from './chatPanelServices';
import type { InputAttachment } from './MessageInput';
import { fakePanelServices } from './testing/fakePanelServices';

const agent = { id: 'g1', name: 'Analyst', publicUrl: 'http://127.0.0.1:8800/agents/echo' };

const chatRecord = (overrides: Partial<ChatRecord> = {}): ChatRecord => ({
  id: 's1',
  name: 'Chat',
  agentId: 'g1',
  publicUrl: 'http://127.0.0.1:8800/agents/echo',
  updatedTime: '',
  messages: [],
  chatSettings: { toolCallingEnabled: true, answerLogicEnabled: true },
  ...overrides,
});

const file = (name: string): InputAttachment => ({
  id: name,
  name,
  kind: 'file',
  previewUrl: `blob:${name}`,
  sourcePath: `/tmp/${name}`,
});

const text = (id: string, role: ChatMessage['role'], words: string): ChatMessage => ({
  id,
  role,
  parts: [{ type: 'text', text: words }],
});

/** Lets the promises already settled run their continuations. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function panel(inputs: Partial<ChatPanelInputs> = {}, overrides: Partial<ChatPanelServices> = {}) {
  const fake = fakePanelServices(overrides);
  let current: ChatPanelInputs = {
    chat: undefined,
    agent,
    persistChatToDesktop: false,
    syncZentrovaSession: true,
    tactileFeedback: false,
    ...inputs,
  };
  const model = createChatPanelModel({
    chatKey: current.chat ? existingChatKey(current.chat.id) : newChatKey('g1'),
    services: fake.services,
    inputs: current,
    nextFrames: async () => undefined,
  });
  model.subscribe(() => undefined);
  /** The route hands the panel new inputs. */
  const route = (change: Partial<ChatPanelInputs>) => {
    current = { ...current, ...change };
    model.setInputs(current);
  };
  return { model, ...fake, route, inputs: () => current };
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the chat panel model', () => {
  it('sends the text with the attachments and the chat settings, empties the input, and refuses a send while the answer runs', async () => {
    const { model, session, services, inputs } = panel(
      { chat: chatRecord() },
      { pickAttachments: async () => [file('a.pdf')] },
    );
    await model.pickAttachments();
    model.toggleSetting('toolCallingEnabled');
    expect(model.getState().settings).toEqual({
      toolCallingEnabled: false,
      answerLogicEnabled: true,
    });
    await settle();
    expect(await services.chatSettings.get('s1')).toEqual({
      toolCallingEnabled: false,
      answerLogicEnabled: true,
    });
    expect(await services.localChats.loadChats()).toEqual([]);

    void model.send('  first  ');
    await settle();
    expect(session().sent).toEqual([
      {
        text: 'first',
        metadata: {
          zentrova: {
            attachments: [{ localPath: '/tmp/a.pdf', name: 'a.pdf', kind: 'file' }],
            a2aFeatures: { reasoningEnabled: true, toolsEnabled: false },
          },
        },
      },
    ]);
    expect(model.getState().attachments).toEqual([]);
    expect(services.releasePreview).toHaveBeenCalledWith('blob:a.pdf');

    expect(model.getState().status).toBe('streaming');
    expect(canSend(model.getState(), inputs())).toBe(false);
    await model.send('second');
    expect(session().sent).toHaveLength(1);

    const generation = model.getState().inputGeneration;
    session().finish();
    expect(canSend(model.getState(), inputs())).toBe(true);
    expect(model.getState().inputGeneration).toBe(generation + 1);
    expect(services.scheduleListRefresh).toHaveBeenCalledWith('g1');
  });

  it('creates the chat with the first message, and puts the text and files back with the reason when that fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const created = vi.fn(async () => undefined);
    const ok = panel({ onSendWithoutChat: created }, { pickAttachments: async () => [file('a')] });
    await ok.model.pickAttachments();
    await ok.model.send('   ');
    // Files alone travel with one zero-width space.
    expect(created).toHaveBeenCalledWith('\u200B', [
      { localPath: '/tmp/a', name: 'a', kind: 'file' },
    ]);
    expect(ok.model.getState().attachments).toEqual([]);

    const failing = vi
      .fn<NonNullable<ChatPanelInputs['onSendWithoutChat']>>()
      .mockRejectedValueOnce(new Error('Failed to create session'))
      .mockResolvedValue(undefined);
    const { model } = panel(
      { onSendWithoutChat: failing },
      { pickAttachments: async () => [file('b')] },
    );
    await model.pickAttachments();
    const before = model.getState().inputGeneration;
    await model.send('summarise this ');
    expect(model.getState()).toMatchObject({
      initialText: 'summarise this ',
      inputGeneration: before + 1,
      attachments: [file('b')],
      sendError: 'Failed to create session',
    });
    // The reason goes once a later attempt gets through, and the input empties then.
    await model.send('summarise this ');
    expect(failing).toHaveBeenLastCalledWith('summarise this', [
      { localPath: '/tmp/b', name: 'b', kind: 'file' },
    ]);
    expect(model.getState()).toMatchObject({ sendError: undefined, attachments: [] });
  });

  it('saves the unsent text once the input rests, saves it on close when still waiting, and gives it to the next panel of the chat', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const first = panel({ chat: chatRecord() });
    const save = vi.spyOn(first.services.drafts, 'save');
    const close = first.model.open();
    first.model.typed('half');
    vi.advanceTimersByTime(DRAFT_SAVE_DELAY_MS - 1);
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(save).toHaveBeenLastCalledWith('s1', { text: 'half', attachments: [] });
    first.model.typed('half a thought');
    close();
    expect(save).toHaveBeenLastCalledWith('s1', { text: 'half a thought', attachments: [] });
    vi.useRealTimers();
    await settle();

    const second = createChatPanelModel({
      chatKey: existingChatKey('s1'),
      services: first.services,
      inputs: first.inputs(),
    });
    second.open();
    await settle();
    expect(second.getState().initialText).toBe('half a thought');
    expect(second.getState().inputGeneration).toBe(1);
    // A sent text is no draft any more.
    void second.send('half a thought');
    await settle();
    expect(await first.services.drafts.load('s1')).toBeUndefined();
  });

  it('records the error of a failed exchange and clears it after the next, syncing and keeping the chat, and tells the user only of a finished reply', async () => {
    const synced = vi.fn();
    const { model, session, services } = panel({
      chat: chatRecord({ name: 'Погода' }),
      persistChatToDesktop: true,
      onChatMessagesSynced: synced,
    });
    void model.send('q');
    await settle();
    session().finish({ error: new Error('Task failed') });
    expect(synced.mock.calls.at(-1)![1].at(-1).metadata.zentrova.requestError).toBe('Task failed');
    expect(services.notifyActivity).not.toHaveBeenCalled();

    // A reply that ends well loses the error an earlier attempt left on it (a resumed task).
    void model.send('again');
    await settle();
    session().finish({
      reply: { metadata: { zentrova: { requestError: 'Task failed', sessionTaskId: 'task-2' } } },
    });
    const messages: ChatMessage[] = synced.mock.calls.at(-1)![1];
    expect(messages.at(-1)!.metadata).toEqual({ zentrova: { sessionTaskId: 'task-2' } });
    await settle();
    expect((await services.localChats.getChatById('s1'))?.messages).toEqual(messages);
    expect(services.notifyActivity).toHaveBeenCalledExactlyOnceWith({
      title: 'Погода',
      text: 'done',
      path: '/chat?agentId=g1&chatId=s1',
    });
  });

  it.each([
    { sync: true, reported: true },
    { sync: false, reported: false },
  ])(
    'reports the task of an exchange to the platform session when syncing is $sync',
    async ({ sync, reported }) => {
      const { model, session, services } = panel({
        chat: chatRecord(),
        syncZentrovaSession: sync,
      });
      void model.send('q');
      await settle();
      session().discoverTask('task-1');
      await settle();
      expect(vi.mocked(services.reporter.addSessionTask).mock.calls).toEqual(
        reported ? [['p', 's1', 'task-1']] : [],
      );
      expect(session().messages[0]?.metadata?.zentrova?.sessionTaskId).toBe(
        reported ? 'task-1' : undefined,
      );
    },
  );

  it('stops the exchange, asks the agent to cancel its task, and keeps its refusal until the user types', async () => {
    const cancelTask = vi.fn(async () => {
      throw new Error('task is not cancelable');
    });
    const { model, session } = panel({ chat: chatRecord() }, { cancelTask });
    void model.send('long one');
    await settle();
    session().discoverTask('task-7');
    model.stop();
    expect(session().stop).toHaveBeenCalledTimes(1);
    expect(cancelTask).toHaveBeenCalledWith('http://127.0.0.1:8800/agents/echo', 'task-7');
    await settle();
    expect(model.getState().stopRefusal).toBe('task is not cancelable');
    expect(model.getState().status).toBe('ready');
    model.typed('x');
    expect(model.getState().stopRefusal).toBeUndefined();
  });

  it('closes the chat settings once an answer runs', async () => {
    const { model } = panel({ chat: chatRecord() });
    model.toggleSettingsOpen();
    expect(model.getState().settingsOpen).toBe(true);
    void model.send('q');
    await settle();
    expect(model.getState().settingsOpen).toBe(false);
  });

  it('takes the chat settings of the record when the route changes them', () => {
    const { model, route } = panel({ chat: chatRecord() });
    route({
      chat: chatRecord({ chatSettings: { toolCallingEnabled: false, answerLogicEnabled: false } }),
    });
    model.takeChatSettings();
    expect(model.getState().settings).toEqual({
      toolCallingEnabled: false,
      answerLogicEnabled: false,
    });
  });

  it('sends the pending first message once, and a new one only after the route has none', async () => {
    const consumed = vi.fn();
    const { model, session, route } = panel({
      chat: chatRecord(),
      pendingOutbound: { text: 'first question' },
      onPendingOutboundConsumed: consumed,
    });
    model.sendPendingOutbound();
    await settle();
    session().finish();
    route({ pendingOutbound: { text: 'first question' } });
    model.sendPendingOutbound();
    await settle();
    expect(session().sent.map((entry) => entry.text)).toEqual(['first question']);
    expect(consumed).toHaveBeenCalledTimes(1);

    route({ pendingOutbound: undefined });
    model.sendPendingOutbound();
    route({
      pendingOutbound: {
        text: '',
        attachments: [{ localPath: '/tmp/a', name: 'a', kind: 'file' }],
      },
    });
    model.sendPendingOutbound();
    await settle();
    expect(session().sent.map((entry) => entry.text)).toEqual(['first question', '\u200B']);
    expect(session().sent[1]!.metadata?.zentrova?.attachments).toEqual([
      { localPath: '/tmp/a', name: 'a', kind: 'file' },
    ]);
  });

  it('re-attaches to a running task once per chat and task', async () => {
    const consumed = vi.fn();
    const { model, session, route } = panel({
      chat: chatRecord({ resumeA2aTaskId: 't1' }),
      onResumeA2aTaskConsumed: consumed,
    });
    model.resumeTask();
    model.resumeTask();
    await settle();
    expect(session().resumeStream).toHaveBeenCalledTimes(1);
    expect(consumed).toHaveBeenCalledTimes(1);
    route({ chat: chatRecord({ resumeA2aTaskId: 't2' }) });
    model.resumeTask();
    expect(session().resumeStream).toHaveBeenCalledTimes(2);
  });

  it('takes a record that has moved ahead of the session only while the session is idle', async () => {
    const one = [text('u1', 'user', 'hi')];
    const three = [...one, text('a1', 'assistant', 'hello'), text('u2', 'user', 'more')];
    const { model, session, route } = panel({ chat: chatRecord({ messages: one }) });
    route({ chat: chatRecord({ messages: one }) });
    model.adoptRecordMessages();
    expect(session().messages).toBe(one);

    void model.send('q');
    await settle();
    route({ chat: chatRecord({ messages: [...three, text('a2', 'assistant', 'x')] }) });
    model.adoptRecordMessages();
    expect(session().messages).toHaveLength(2);

    session().finish();
    route({ chat: chatRecord({ messages: three }) });
    model.adoptRecordMessages();
    // Not longer than what the session holds (the question and its answer): kept as it is.
    expect(session().messages).toHaveLength(3);
    expect(session().messages[2]!.id).toBe('a1');
    const longer = [...three, text('a2', 'assistant', 'x')];
    route({ chat: chatRecord({ messages: longer }) });
    model.adoptRecordMessages();
    expect(session().messages).toBe(longer);
  });

  it('regenerates the last reply as a new version, telling the platform session first', async () => {
    const question: ChatMessage = {
      ...text('u1', 'user', 'q'),
      metadata: { zentrova: { sessionTaskId: 'task-1' } },
    };
    const { model, session, services } = panel({
      chat: chatRecord({ messages: [question, text('a1', 'assistant', 'old')] }),
    });
    model.regenerate();
    expect(session().messages[1]!.metadata?.previousVersions).toEqual([
      [{ type: 'text', text: 'old' }],
    ]);
    await settle();
    expect(services.reporter.regenerateSessionTask).toHaveBeenCalledWith('p', 's1', 'task-1');
    expect(session().regenerate).toHaveBeenCalledTimes(1);
    session().setMessages([question]);
    session().finish({ reply: { parts: [{ type: 'text', text: 'new' }] } });
    expect(session().messages.at(-1)).toMatchObject({
      parts: [{ type: 'text', text: 'new' }],
      metadata: { previousVersions: [[{ type: 'text', text: 'old' }]] },
    });
  });

  it('watches its session only while it is watched, and keeps one snapshot between changes', () => {
    const fake = fakePanelServices();
    const model = createChatPanelModel({
      chatKey: existingChatKey('s1'),
      services: fake.services,
      inputs: {
        chat: chatRecord(),
        agent,
        persistChatToDesktop: false,
        syncZentrovaSession: false,
        tactileFeedback: false,
      },
    });
    expect(fake.session().watchers).toBe(0);
    const seen = vi.fn();
    const stop = model.subscribe(seen);
    expect(fake.session().watchers).toBe(1);
    const before = model.getState();
    expect(model.getState()).toBe(before);
    fake.session().setMessages([text('u1', 'user', 'hi')]);
    expect(seen).toHaveBeenCalledTimes(1);
    expect(model.getState()).not.toBe(before);
    expect(model.getState().messages).toHaveLength(1);
    stop();
    expect(fake.session().watchers).toBe(0);
  });
});
