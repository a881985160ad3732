import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeAll, describe, expect, it } from 'vitest';
import { initLocalization } from '../../i18n';
import { createFakeHost } from '../../host/testing/fake-host';
import { ScreenHostProvider } from '../../settings';
import { ThemeProvider } from '../../kit';
import type { ChatMessage } from '../../conversation/message';
import { schemaToForm } from '../../conversation/waiting/formSchema';
import type { WaitingRequest } from '../../conversation/waiting/waitingRequest';
import { existingChatKey } from '../chatKey';
import type { ChatRecord } from '../chatRecord';
import { ChatLayout } from './ChatLayout';
import { ChatPanelServicesContext } from './chatPanelServices';
import { fakePanelServices } from './testing/fakePanelServices';

beforeAll(() => {
  initLocalization();
});

const PUBLIC_URL = 'http://127.0.0.1:8800/agents/asker';

const chat = (messages: ChatMessage[]): ChatRecord => ({
  id: 's1',
  name: 'Chat',
  agentId: 'g1',
  publicUrl: PUBLIC_URL,
  updatedTime: '',
  messages,
  chatSettings: { toolCallingEnabled: true, answerLogicEnabled: true },
});

const reply = (
  waiting: WaitingRequest | null,
  extra: Record<string, unknown> = {},
): ChatMessage => ({
  id: 'a1',
  role: 'assistant',
  parts: [],
  metadata: { a2a: { waiting, ...extra } },
});

const question = (form?: unknown): WaitingRequest => ({
  kind: 'question',
  taskId: 'task-7',
  text: 'В каком **городе** искать?',
  ...(form === undefined
    ? {}
    : schemaToForm(form)
      ? { form: schemaToForm(form) }
      : { formUnreadable: true }),
});

const signIn: WaitingRequest = {
  kind: 'sign-in',
  taskId: 'task-8',
  text: 'Войдите в календарь.',
  url: 'http://127.0.0.1:8800/consent/abc',
};

function open(messages: ChatMessage[]) {
  const { services, session } = fakePanelServices();
  const host = createFakeHost({ 'opener.open_url': () => null });
  render(
    <ThemeProvider>
      <ScreenHostProvider host={host.host}>
        <ChatPanelServicesContext.Provider value={services}>
          <ChatLayout
            chatKey={existingChatKey('s1')}
            chat={chat(messages)}
            agent={{ id: 'g1', name: 'Asker', publicUrl: PUBLIC_URL }}
            persistChatToDesktop={false}
            syncZentrovaSession={false}
          />
        </ChatPanelServicesContext.Provider>
      </ScreenHostProvider>
    </ThemeProvider>,
  );
  const opened = () =>
    host.calls.filter((call) => call.cmd === 'opener.open_url').map((call) => call.args.url);
  return { services, session: session(), opened };
}

const card = () => screen.getByRole('group', { name: /Вопрос агента|Агенту нужен вход/ });
const input = () => screen.getByRole('textbox', { name: 'Ответ на вопрос агента' });

describe('a question of the agent', () => {
  it('shows the question as markdown and the input says it answers it', () => {
    open([reply(question())]);
    expect(within(card()).getByText('городе').tagName).toBe('STRONG');
    fireEvent.change(input(), { target: { value: 'Казань' } });
    expect(input()).toBeTruthy();
  });

  it('an earlier question keeps its text but takes no answers, and the input is plain again', () => {
    const form = { type: 'object', properties: { city: { type: 'string' } } };
    open([reply(question(form)), { id: 'u2', role: 'user', parts: [{ type: 'text', text: 'x' }] }]);
    expect(within(card()).getByText('городе')).toBeTruthy();
    expect(screen.queryByRole('form')).toBeNull();
    expect(screen.getByRole('textbox', { name: 'Спросите агента' })).toBeTruthy();
  });

  const booking = {
    type: 'object',
    properties: {
      city: { type: 'string', title: 'Город', maxLength: 40 },
      guests: { type: 'integer', title: 'Гостей', minimum: 1 },
      format: { title: 'Формат', enum: ['онлайн', 'очно'] },
      vegan: { type: 'boolean', title: 'Веган' },
    },
    required: ['city', 'format'],
  };

  it('checks the form before it goes, names each error under its field and focuses the first', async () => {
    const { session } = open([reply(question(booking))]);
    const form = screen.getByRole('form', { name: 'Форма ответа' });
    fireEvent.change(within(form).getByLabelText('Гостей'), { target: { value: '0' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Отправить ответ' }));
    const city = within(form).getByLabelText(/Город/);
    expect(city.getAttribute('aria-invalid')).toBe('true');
    expect(document.activeElement).toBe(city);
    expect(document.getElementById(city.getAttribute('aria-describedby') ?? '')?.textContent).toBe(
      'Заполните это поле',
    );
    expect(within(form).getByText('Не меньше 1')).toBeTruthy();
    expect(within(form).getByRole('alert').textContent).toBe('Проверьте поля формы');
    expect(session.sent).toEqual([]);
  });

  it('sends a valid form as a summary with its values beside it', async () => {
    const { session } = open([reply(question(booking))]);
    const form = screen.getByRole('form', { name: 'Форма ответа' });
    fireEvent.change(within(form).getByLabelText(/Город/), { target: { value: 'Рим' } });
    fireEvent.change(within(form).getByLabelText('Гостей'), { target: { value: '3' } });
    fireEvent.change(within(form).getByLabelText(/Формат/), { target: { value: 'очно' } });
    fireEvent.click(within(form).getByLabelText('Веган'));
    fireEvent.click(within(form).getByRole('button', { name: 'Отправить ответ' }));
    await waitFor(() => expect(session.sent).toHaveLength(1));
    expect(session.sent[0]?.text).toBe('Город: Рим\nГостей: 3\nФормат: очно\nВеган: Да');
    expect(session.sent[0]?.metadata?.zentrova?.answerData).toEqual({
      city: 'Рим',
      guests: 3,
      format: 'очно',
      vegan: true,
    });
  });

  it('a schema it cannot draw leaves the plain text answer', async () => {
    const { session } = open([
      reply(question({ type: 'object', properties: { list: { type: 'array' } } })),
    ]);
    expect(screen.queryByRole('form')).toBeNull();
    expect(within(card()).getByText(/Ответьте текстом/)).toBeTruthy();
    fireEvent.change(input(), { target: { value: 'Рим' } });
    fireEvent.keyDown(input(), { key: 'Enter' });
    await waitFor(() => expect(session.sent).toHaveLength(1));
    expect(session.sent[0]?.metadata?.zentrova?.answerData).toBeUndefined();
  });

  it('a refusal is the agent’s answer with a note, not an error', () => {
    open([{ ...reply(null, { refused: true }), parts: [{ type: 'text', text: 'Нет доступа.' }] }]);
    expect(screen.getByRole('note').textContent).toBe('Агент отказался выполнять задачу');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('a sign-in the agent asks for', () => {
  it('opens the address through the opener and, while the stream is open, only waits on "Готово"', async () => {
    const { session, opened } = open([
      { id: 'u1', role: 'user', parts: [{ type: 'text', text: 'q' }] },
    ]);
    act(() => {
      session.status = 'streaming';
      session.setMessages((messages) => [...messages, reply(signIn)]);
    });
    fireEvent.click(within(card()).getByRole('button', { name: 'Открыть в браузере' }));
    await waitFor(() => expect(opened()).toEqual([signIn.url]));
    fireEvent.click(within(card()).getByRole('button', { name: 'Готово' }));
    expect(within(card()).getByRole('status').textContent).toBe('Ждём, когда агент продолжит…');
    expect(session.resumeStream).not.toHaveBeenCalled();
  });

  it('re-attaches on "Готово" when the reply ended meanwhile', () => {
    const { session } = open([reply(signIn)]);
    fireEvent.click(within(card()).getByRole('button', { name: 'Готово' }));
    expect(session.resumeStream).toHaveBeenCalledTimes(1);
  });

  it('"Отклонить" stops the stream, cancels the task with a short reason and takes the card away', async () => {
    const { session, services } = open([
      { id: 'u1', role: 'user', parts: [{ type: 'text', text: 'q' }] },
    ]);
    act(() => {
      session.status = 'streaming';
      session.setMessages((messages) => [...messages, reply(signIn)]);
    });
    fireEvent.click(within(card()).getByRole('button', { name: 'Отклонить' }));
    expect(session.stop).toHaveBeenCalled();
    await waitFor(() =>
      expect(services.cancelTask).toHaveBeenCalledWith(
        PUBLIC_URL,
        'task-8',
        'Пользователь отклонил вход',
      ),
    );
    await waitFor(() =>
      expect(screen.queryByRole('group', { name: 'Агенту нужен вход' })).toBeNull(),
    );
    expect(screen.getByText('Вход отклонён, задача отменена')).toBeTruthy();
  });

  it('a card without an http(s) address offers no opening', () => {
    open([reply({ ...signIn, url: undefined })]);
    expect(within(card()).queryByRole('button', { name: 'Открыть в браузере' })).toBeNull();
    expect(within(card()).getByRole('button', { name: 'Отклонить' })).toBeTruthy();
  });
});
