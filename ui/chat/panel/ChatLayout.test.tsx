import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initLocalization } from '../../i18n';
import { ThemeProvider } from '../../kit';
import { existingChatKey, newChatKey } from '../chatKey';
import type { ChatRecord } from '../chatRecord';
import { ChatLayout, type ChatLayoutProps } from './ChatLayout';
import { ChatPanelServicesContext, type ChatPanelServices } from './chatPanelServices';
import type { InputAttachment } from './MessageInput';
import { fakePanelServices, type FakeSession } from './testing/fakePanelServices';

beforeAll(() => {
  initLocalization();
});

function setup(overrides: Partial<ChatPanelServices> = {}) {
  const { services, sessions, session } = fakePanelServices(overrides);
  const agent = { id: 'g1', name: 'Analyst', publicUrl: 'http://127.0.0.1:8800/agents/echo' };
  const tree = (props: Partial<ChatLayoutProps>) => (
    <ThemeProvider>
      <ChatPanelServicesContext.Provider value={services}>
        <ChatLayout
          chatKey={props.chat ? existingChatKey(props.chat.id) : newChatKey('g1')}
          chat={undefined}
          agent={agent}
          persistChatToDesktop={false}
          syncZentrovaSession
          {...props}
        />
      </ChatPanelServicesContext.Provider>
    </ThemeProvider>
  );
  return { services, sessions, tree, session };
}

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

const field = () => screen.getByRole('textbox') as HTMLTextAreaElement;
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });

describe('chat panel', () => {
  it('Enter sends the trimmed text with the features; spaces alone and Shift+Enter send nothing', async () => {
    const { tree, session } = setup();
    render(tree({ chat: chatRecord() }));
    type('   ');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(session().sent).toEqual([]);
    expect(field().value).toBe('   ');
    type('hello\n');
    fireEvent.keyDown(field(), { key: 'Enter', shiftKey: true });
    expect(session().sent).toEqual([]);
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(session().sent).toHaveLength(1));
    expect(session().sent[0]).toEqual({
      text: 'hello',
      metadata: { zentrova: { a2aFeatures: { reasoningEnabled: true, toolsEnabled: true } } },
    });
    expect(field().value).toBe('');
  });

  it('sends two attachments without text as one message of a zero-width space', async () => {
    const files: InputAttachment[] = ['a.pdf', 'b.png'].map((name, index) => ({
      id: `f${index}`,
      name,
      kind: name.endsWith('.png') ? 'image' : 'file',
      previewUrl: '',
      sourcePath: `/tmp/${name}`,
    }));
    const { tree, session } = setup({ pickAttachments: async () => files });
    render(tree({ chat: chatRecord() }));
    fireEvent.click(screen.getByRole('button', { name: 'Прикрепить файлы' }));
    await waitFor(() =>
      expect(screen.getAllByRole('button', { name: /^Убрать файл/ })).toHaveLength(2),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Отправить' }));
    await waitFor(() => expect(session().sent).toHaveLength(1));
    expect(session().sent[0]!.text).toBe('\u200B');
    expect(session().sent[0]!.metadata?.zentrova?.attachments?.map((file) => file.name)).toEqual([
      'a.pdf',
      'b.png',
    ]);
    expect(screen.queryAllByRole('button', { name: /^Убрать файл/ })).toHaveLength(0);
  });

  it('puts the text and files back and shows the error when the chat cannot be created', async () => {
    const file: InputAttachment = {
      id: 'f',
      name: 'a.pdf',
      kind: 'file',
      previewUrl: '',
      sourcePath: '/tmp/a.pdf',
    };
    const onSendWithoutChat = vi.fn(async () => {
      throw new Error('Failed to create session');
    });
    const { tree } = setup({ pickAttachments: async () => [file] });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render(tree({ onSendWithoutChat }));
    fireEvent.click(screen.getByRole('button', { name: 'Прикрепить файлы' }));
    await screen.findByRole('button', { name: /^Убрать файл/ });
    type('summarise this');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await screen.findByText('Failed to create session');
    expect(onSendWithoutChat).toHaveBeenCalledWith('summarise this', [
      { localPath: '/tmp/a.pdf', name: 'a.pdf', kind: 'file' },
    ]);
    expect(field().value).toBe('summarise this');
    expect(screen.getByRole('button', { name: /^Убрать файл/ })).toBeTruthy();
  });

  it('sends the pending first message exactly once, however often the view is drawn', async () => {
    const { tree, session } = setup();
    const pendingOutbound = { text: 'first question' };
    const onPendingOutboundConsumed = vi.fn();
    const { rerender } = render(
      tree({ chat: chatRecord(), pendingOutbound, onPendingOutboundConsumed }),
    );
    await waitFor(() => expect(session().sent).toHaveLength(1));
    act(() => session().finish());
    rerender(
      tree({
        chat: chatRecord(),
        pendingOutbound: { ...pendingOutbound },
        onPendingOutboundConsumed,
      }),
    );
    rerender(tree({ chat: chatRecord(), pendingOutbound, onPendingOutboundConsumed }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(session().sent.map((entry) => entry.text)).toEqual(['first question']);
    expect(onPendingOutboundConsumed).toHaveBeenCalledTimes(1);
  });

  it('stops a streaming answer by button or Escape and asks the agent to cancel its task', async () => {
    const cancelTask = vi.fn(async () => {
      throw new Error('task is not cancelable');
    });
    const { tree, session } = setup({ cancelTask });
    render(tree({ chat: chatRecord() }));
    type('long one');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(session().status).toBe('streaming'));
    act(() => session().discoverTask('task-7'));
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(session().stop).toHaveBeenCalledTimes(1);
    expect(cancelTask).toHaveBeenCalledWith('http://127.0.0.1:8800/agents/echo', 'task-7');
    await screen.findByText(/Агент не остановил задачу: task is not cancelable/);
    // Stopped: what was shown stays, the status is back to ready and the input takes text again.
    await waitFor(() => expect(screen.getByRole('button', { name: 'Отправить' })).toBeTruthy());
    expect(screen.getByText('done')).toBeTruthy();
  });

  it('records the error of a failed exchange and reports the task to the session', async () => {
    const { tree, session, services } = setup();
    const synced = vi.fn();
    render(tree({ chat: chatRecord(), onChatMessagesSynced: synced }));
    type('q');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(session().status).toBe('streaming'));
    act(() => session().discoverTask('task-1'));
    await waitFor(() =>
      expect(services.reporter.addSessionTask).toHaveBeenCalledWith('p', 's1', 'task-1'),
    );
    await waitFor(() =>
      expect(session().messages[0]?.metadata?.zentrova?.sessionTaskId).toBe('task-1'),
    );
    act(() => session().finish({ error: new Error('Task failed') }));
    const [chatId, messages] = synced.mock.calls.at(-1)!;
    expect(chatId).toBe('s1');
    expect(messages.at(-1).metadata.zentrova.requestError).toBe('Task failed');
    expect(services.scheduleListRefresh).toHaveBeenCalledWith('g1');
  });

  it('closes the settings while an answer streams; two quick toggles are both saved', async () => {
    const { tree, session, services } = setup();
    render(tree({ chat: chatRecord() }));
    fireEvent.click(screen.getByRole('button', { name: 'Настройки ввода' }));
    const switches = screen.getAllByRole('switch');
    fireEvent.click(switches[0]!);
    fireEvent.click(switches[1]!);
    await waitFor(async () =>
      expect(await services.chatSettings.get('s1')).toEqual({
        toolCallingEnabled: false,
        answerLogicEnabled: false,
      }),
    );
    // A platform chat is not copied into the device's chat list.
    expect(await services.localChats.loadChats()).toEqual([]);
    type('q');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(session().sent[0]!.metadata?.zentrova?.a2aFeatures).toEqual({
      reasoningEnabled: false,
      toolsEnabled: false,
    });
    expect(screen.getByRole('button', { name: 'Настройки ввода' }).hasAttribute('disabled')).toBe(
      true,
    );
  });

  it('tells the user about a finished reply or an approval request, not about a stopped or failed one', async () => {
    const cases: Array<{
      end: Parameters<FakeSession['finish']>[0];
      text: string | undefined;
    }> = [
      { end: {}, text: 'done' },
      {
        end: {
          reply: {
            parts: [{ type: 'text', text: 'Удалить 3 файла?' }],
            metadata: { a2a: { toolApprovalOptions: [{ label: 'Разрешить' }] } },
          },
        },
        text: 'Удалить 3 файла?',
      },
      {
        end: {
          reply: {
            parts: [],
            metadata: { a2a: { toolApprovalOptions: ['Разрешить', 'Отклонить'] } },
          },
        },
        text: 'Разрешить / Отклонить',
      },
      { end: { reply: { parts: [] } }, text: undefined },
      { end: { isAbort: true }, text: undefined },
      { end: { error: new Error('Task failed') }, text: undefined },
    ];
    for (const { end, text } of cases) {
      const hapticFeedback = vi.fn(async () => undefined);
      const { tree, session, services } = setup({
        hapticFeedback,
        useInputSettings: () => ({ tactileFeedback: true, spellCheck: true }),
      });
      const view = render(tree({ chat: chatRecord({ id: 's 1', name: 'Погода' }) }));
      type('q');
      fireEvent.keyDown(field(), { key: 'Enter' });
      await waitFor(() => expect(session().status).toBe('streaming'));
      expect(hapticFeedback).toHaveBeenCalledTimes(1);
      act(() => session().finish(end));
      if (text === undefined) {
        expect(services.notifyActivity).not.toHaveBeenCalled();
      } else {
        expect(services.notifyActivity).toHaveBeenCalledExactlyOnceWith({
          title: 'Погода',
          text,
          path: '/chat?agentId=g1&chatId=s%201',
        });
      }
      view.unmount();
    }
  }, 60_000);

  it('draws the agent with the picture its name calls for, in the header and the greeting', async () => {
    const { tree } = setup({ agentImageUrl: (name) => `/art/${name}.svg` });
    const { container } = render(tree({ onSendWithoutChat: vi.fn(async () => undefined) }));
    await screen.findByText('Здравствуйте, я Analyst');
    const pictures = [...container.querySelectorAll('img')].map((img) => img.getAttribute('src'));
    expect(pictures).toEqual(['/art/Analyst.svg', '/art/Analyst.svg']);
  });

  it('asks for no tactile pulse while the switch is off', async () => {
    const hapticFeedback = vi.fn(async () => undefined);
    const { tree, session } = setup({ hapticFeedback });
    render(tree({ chat: chatRecord() }));
    type('q');
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(session().sent).toHaveLength(1));
    expect(hapticFeedback).not.toHaveBeenCalled();
  });

  it('keeps unsent text per chat across leaving and coming back, and forgets it once sent', async () => {
    const { tree, session, services } = setup();
    const first = render(tree({ chat: chatRecord() }));
    type('half a thought');
    first.unmount();
    await waitFor(async () =>
      expect((await services.drafts.load('s1'))?.text).toBe('half a thought'),
    );
    render(tree({ chat: chatRecord() }));
    await waitFor(() => expect(field().value).toBe('half a thought'));
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(session().sent).toHaveLength(1));
    await waitFor(async () => expect(await services.drafts.load('s1')).toBeUndefined());
  });
});
