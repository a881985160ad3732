/**
 * A platform chat's settings, on the chat route as the app composes it: flipping "Tool calls" or
 * "Answer logic" keeps one row for the chat in the sidebar (the chat is not copied into the
 * device's chat list) and the choice holds when the chat is opened again; a copy an earlier version
 * of the app made gives its settings over and goes.
 */
import { act, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LOCAL_CHATS_KEY } from '../../../chat';
import type { RecordedRequest } from '../../../platform/testing/fakePlatform';
import { AppServicesProvider } from '../../root/AppServicesProvider';
import { createTestServices } from '../../root/testing/test-services';
import { createRoutes } from '../routes';

configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const AGENT = {
  id: 'agent-1',
  name: 'Ассистент',
  status: 'AGENT_STATUS_RUNNING',
  publicUrl: 'http://127.0.0.1:9/agents/assistant',
};
const SESSION = {
  id: 's1',
  name: 'Погода на завтра',
  agentId: 'agent-1',
  updatedAt: new Date().toISOString(),
  messageAnchors: [],
};

function platform(request: RecordedRequest): unknown {
  const { url, params } = request;
  if (url === '/me/home-page') return { lastProjectId: 'proj' };
  if (url === '/proj/agents') return { data: [AGENT], total: 1 };
  if (url === '/proj/agents/agent-1') return { agent: AGENT };
  if (url === '/proj/zentrova/sessions') {
    const mine = !params?.agentId || params.agentId === 'agent-1';
    return mine ? { items: [SESSION], total: 1 } : { items: [], total: 0 };
  }
  if (url === '/proj/zentrova/sessions/s1') return { session: SESSION };
  if (url === '/proj/marketplace/agents') return { data: [], total: 0 };
  throw new Error(`no answer for ${request.method} ${url}`);
}

let unmount: (() => void) | undefined;
afterEach(() => unmount?.());

function renderChat(chatValues?: Map<string, string>) {
  const graph = createTestServices({ platformRoute: platform });
  const { services } = graph;
  // The device's chat list as the app has it: the same store the chat panel writes to.
  const backing = services.chatStoreBacking;
  if (chatValues) {
    for (const [key, value] of chatValues) void backing.setItem(key, value);
  }
  const app = { ...services, localChats: services.chatStore };
  const router = createMemoryRouter(createRoutes({ prefetchScreens: vi.fn() }), {
    initialEntries: ['/chat?agentId=agent-1&chatId=s1'],
  });
  const view = render(
    <AppServicesProvider services={app}>
      <RouterProvider router={router} />
    </AppServicesProvider>,
  );
  unmount = view.unmount;
  return { services: app, router };
}

/** The sidebar's rows for the chat, by its name. */
const chatRows = () =>
  [...document.querySelectorAll('[data-row-id]')].filter((row) =>
    row.textContent?.includes(SESSION.name),
  );

async function openSettings() {
  const button = await screen.findByRole('button', { name: 'Настройки ввода' });
  await waitFor(() => expect(button.hasAttribute('disabled')).toBe(false));
  fireEvent.click(button);
  return screen.getAllByRole('switch');
}

describe('the settings of a platform chat', () => {
  it('keep one row for the chat and hold when the chat is opened again', async () => {
    const { services, router } = renderChat();
    await waitFor(() => expect(chatRows()).toHaveLength(1));
    const [toolCalls] = await openSettings();
    fireEvent.click(toolCalls!);
    await waitFor(async () =>
      expect(await services.chatStoreBacking.getItem('zentrova.chatSettings')).toContain('s1'),
    );
    expect(await services.chatStore.loadChats()).toEqual([]);
    await act(() => services.queryClient.invalidateQueries());
    await waitFor(() => expect(chatRows()).toHaveLength(1));

    await act(() => router.navigate('/chat?agentId=agent-1'));
    await act(() => router.navigate('/chat?agentId=agent-1&chatId=s1'));
    const [again] = await openSettings();
    await waitFor(() => expect(again!.getAttribute('aria-checked')).toBe('false'));
    expect(chatRows()).toHaveLength(1);
  });

  it('take over the copy an earlier version put into the device list, which then goes', async () => {
    const copy = {
      id: 's1',
      name: SESSION.name,
      agentId: 'agent-1',
      publicUrl: AGENT.publicUrl,
      updatedTime: new Date().toISOString(),
      messages: [],
      chatSettings: { toolCallingEnabled: true, answerLogicEnabled: false },
    };
    const { services } = renderChat(new Map([[LOCAL_CHATS_KEY, JSON.stringify([copy])]]));
    const [, answerLogic] = await openSettings();
    await waitFor(() => expect(answerLogic!.getAttribute('aria-checked')).toBe('false'));
    await waitFor(async () => expect(await services.chatStore.loadChats()).toEqual([]));
    await waitFor(() => expect(chatRows()).toHaveLength(1));
  });
});
