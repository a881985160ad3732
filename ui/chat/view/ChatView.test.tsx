import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../../conversation/message';
import { AGENT_SILENT, REPLY_CUT_SHORT } from '../../conversation/exchange/limits';
import { initLocalization } from '../../i18n';
import { browserHost } from '../../host/testing/fake-host';
import { ThemeProvider } from '../../kit';
import { ScreenHostProvider } from '../../settings';
import { ChatView } from './ChatView';
import { Markdown } from './Markdown';
import { blockRuns, splitMarkdownBlocks } from './markdownBlocks';
import { ChatViewContext, noAttachmentAccess, type ChatViewState } from './chatViewContext';

beforeAll(() => {
  initLocalization();
});

const user = (id: string, text: string, metadata?: ChatMessage['metadata']): ChatMessage => ({
  id,
  role: 'user',
  parts: [{ type: 'text', text }],
  metadata,
});
const reply = (id: string, text: string, metadata?: ChatMessage['metadata']): ChatMessage => ({
  id,
  role: 'assistant',
  parts: [{ type: 'text', text }],
  metadata,
});

function state(overrides: Partial<ChatViewState>): ChatViewState {
  return {
    messages: [],
    status: 'ready',
    error: undefined,
    agentName: 'Analyst',
    chatId: 'c1',
    regenerate: vi.fn(),
    historyLoadingInitial: false,
    historySkeletonCount: 0,
    historyPaging: undefined,
    attachments: noAttachmentAccess,
    ...overrides,
  };
}

function show(view: ChatViewState) {
  const tree = (value: ChatViewState) => (
    <ThemeProvider>
      <ScreenHostProvider host={browserHost()}>
        <ChatViewContext.Provider value={value}>
          <ChatView />
        </ChatViewContext.Provider>
      </ScreenHostProvider>
    </ThemeProvider>
  );
  const result = render(tree(view));
  return { ...result, update: (next: ChatViewState) => result.rerender(tree(next)) };
}

const rows = (container: HTMLElement) =>
  Array.from(container.querySelectorAll<HTMLElement>('[data-chat-message-root="true"]'));

describe('chat view', () => {
  it('draws a streaming reply as markdown and shows its actions once the exchange ends', () => {
    const messages = [
      user('u', 'q'),
      reply('a', 'Some **bold** and `code`\n\n| a | b |\n|---|---|\n| 1 | 2 |'),
    ];
    const { container, update } = show(state({ messages, status: 'streaming' }));
    expect(container.querySelector('strong')?.textContent).toBe('bold');
    // No actions under the reply while it streams.
    expect(screen.queryByRole('button', { name: 'Ответить заново' })).toBeNull();
    update(state({ messages, status: 'ready' }));
    expect(container.querySelector('strong')?.textContent).toBe('bold');
    expect(container.querySelector('table')).not.toBeNull();
    expect(screen.getByRole('button', { name: 'Ответить заново' })).toBeTruthy();
  });

  it('highlights fenced code once its language arrives and keeps unknown fences as plain code', async () => {
    const text = '```ts\nconst x: number = 1;\n```\n\n```\nplain here\n```';
    const { container } = show(state({ messages: [user('u', 'q'), reply('a', text)] }));
    const boxes = container.querySelectorAll('pre.chat-code-box');
    expect(boxes).toHaveLength(2);
    // Plain text of the same characters until the language is fetched, then its colours.
    expect(boxes[0]!.textContent).toBe('const x: number = 1;');
    await waitFor(() =>
      expect(boxes[0]!.querySelector('.hljs-keyword')?.textContent).toBe('const'),
    );
    expect(boxes[0]!.textContent).toBe('const x: number = 1;');
    expect(boxes[0]!.getAttribute('data-language')).toBe('typescript');
    expect(boxes[1]!.getAttribute('data-language')).toBe('plaintext');
  });

  it('draws an older reply coming near the visible part as markdown without waiting for idle time', async () => {
    const observed: { target: Element; callback: IntersectionObserverCallback }[] = [];
    class FakeObserver {
      constructor(private readonly callback: IntersectionObserverCallback) {}
      observe(target: Element) {
        observed.push({ target, callback: this.callback });
      }
      disconnect() {}
    }
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    try {
      const messages = [
        user('u1', 'q'),
        reply('a1', 'Old **bold**'),
        user('u2', 'q'),
        reply('a2', 'New **bold**'),
      ];
      const { container } = show(state({ messages }));
      const [, older, , newest] = rows(container);
      // The newest reply at once; the older one (and no question) is watched for coming near.
      expect(newest!.querySelector('strong')?.textContent).toBe('bold');
      expect(older!.querySelector('strong')).toBeNull();
      expect(older!.textContent).toContain('Old **bold**');
      expect(observed.map((entry) => entry.target)).toEqual([older]);
      const { target, callback } = observed[0]!;
      callback(
        [{ target, isIntersecting: true } as unknown as IntersectionObserverEntry],
        {} as IntersectionObserver,
      );
      await waitFor(() => expect(older!.querySelector('strong')?.textContent).toBe('bold'));
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it.each([
    { where: 'above the visible part', top: -1000, scrollTop: 1000, after: 1030 },
    { where: 'below the visible part', top: 900, scrollTop: 1000, after: 1000 },
    { where: 'anywhere, the column at its end', top: -1000, scrollTop: 4450, after: 5000 },
  ])(
    'draws older replies as markdown after the first paint, keeping the column steady: $where',
    async ({ top, scrollTop, after }) => {
      vi.stubGlobal(
        'IntersectionObserver',
        class {
          observe() {}
          disconnect() {}
        },
      );
      // Layout the test can follow: a row grows 10 px per paragraph drawn as markdown.
      const proto = HTMLElement.prototype;
      const height = vi.spyOn(proto, 'offsetHeight', 'get').mockImplementation(function (
        this: HTMLElement,
      ) {
        return this.dataset.chatMessageRoot ? 100 + 10 * this.querySelectorAll('p').length : 0;
      });
      const box = vi.spyOn(proto, 'getBoundingClientRect').mockImplementation(function (
        this: HTMLElement,
      ) {
        const at = this.dataset.role === 'assistant' ? top : this.dataset.scroller ? 0 : 5000;
        return { top: at, bottom: at + (this.dataset.scroller ? 500 : 100) } as DOMRect;
      });
      const scroller = document.body.appendChild(document.createElement('div'));
      scroller.style.overflowY = 'auto';
      scroller.dataset.scroller = 'true';
      let position = scrollTop;
      Object.defineProperties(scroller, {
        scrollTop: { get: () => position, set: (value: number) => (position = value) },
        scrollHeight: { value: 5000 },
        clientHeight: { value: 500 },
      });
      try {
        const paragraph = (word: string) => `**${word}** ${'text '.repeat(200)}`;
        const long = ['one', 'two', 'three'].map(paragraph).join('\n\n');
        const messages = [user('u1', 'q'), reply('a1', long), user('u2', 'q'), reply('a2', 'new')];
        render(
          <ThemeProvider>
            <ScreenHostProvider host={browserHost()}>
              <ChatViewContext.Provider value={state({ messages })}>
                <ChatView />
              </ChatViewContext.Provider>
            </ScreenHostProvider>
          </ThemeProvider>,
          { container: scroller },
        );
        const older = rows(scroller)[1]!;
        // Plain text at first, then every block as markdown without any row coming near.
        expect(older.querySelector('strong')).toBeNull();
        await waitFor(() => expect(older.querySelectorAll('strong')).toHaveLength(3));
        expect(position).toBe(after);
      } finally {
        height.mockRestore();
        box.mockRestore();
        scroller.remove();
        vi.unstubAllGlobals();
      }
    },
  );

  it('draws the first blocks of a reply as markdown and the rest as plain text', () => {
    const { container } = render(
      <ThemeProvider>
        <Markdown text={'**a**\n\n**b**\n\n**c**'} drawnBlocks={1} />
      </ThemeProvider>,
    );
    expect(Array.from(container.querySelectorAll('strong'), (s) => s.textContent)).toEqual(['a']);
    expect(container.textContent).toBe('a**b**\n\n**c**');
  });

  it('draws a long reply in runs of blocks exactly as its blocks drawn one by one', () => {
    const section = (n: number) =>
      `## Part ${n}\n\nText with **bold**, \`code\` and a [link](https://example.com/${n}).\n\n` +
      `- item ${n}.1\n- item ${n}.2\n\n  continued item\n\n> quoted ${n}\n\n` +
      `| a | b |\n|---|---|\n| ${n} | x |\n\n1. first\n2. second\n\n` +
      '```\n' +
      `plain ${n}\n\nstill code\n` +
      '```\n\n';
    const text = Array.from({ length: 12 }, (_, index) => section(index + 1)).join('');
    // A run's blocks are separated by line breaks between the block elements, which draw nothing.
    const drawn = (source: string) => {
      const { container } = render(
        <ThemeProvider>
          <ScreenHostProvider host={browserHost()}>
            <Markdown text={source} />
          </ScreenHostProvider>
        </ThemeProvider>,
      );
      const column = container.querySelector('.chat-markdown')!;
      for (const node of [...column.childNodes])
        if (node.nodeType === Node.TEXT_NODE && node.textContent!.trim() === '') node.remove();
      return column.innerHTML;
    };
    const whole = drawn(text);
    const oneByOne = splitMarkdownBlocks(text).map(drawn).join('');
    expect(blockRuns(splitMarkdownBlocks(text)).some((run) => run.count > 1)).toBe(true);
    expect(whole).toBe(oneByOne);
  });

  it('walks the versions of a reply regenerated twice', () => {
    const versions = [
      [{ type: 'text' as const, text: 'first' }],
      [{ type: 'text' as const, text: 'second' }],
    ];
    const messages = [user('u', 'q'), reply('a', 'third', { previousVersions: versions })];
    show(state({ messages }));
    expect(screen.getByText('3 из 3')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Следующая версия' }).hasAttribute('disabled')).toBe(
      true,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Предыдущая версия' }));
    fireEvent.click(screen.getByRole('button', { name: 'Предыдущая версия' }));
    expect(screen.getByText('1 из 3')).toBeTruthy();
    expect(screen.getByText('first')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Ответить заново' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Предыдущая версия' }).hasAttribute('disabled')).toBe(
      true,
    );
  });

  it('keeps a recorded error under its older reply while the newest reply shows none', () => {
    const messages = [
      user('u1', 'q1'),
      reply('a1', 'partial', { zentrova: { requestError: 'Agent timed out' } }),
      user('u2', 'q2'),
      reply('a2', 'fine'),
    ];
    const { container } = show(state({ messages }));
    const [, first, , last] = rows(container);
    expect(within(first!).getByRole('alert').textContent).toBe('Agent timed out');
    expect(within(last!).queryByRole('alert')).toBeNull();
  });

  it.each([
    ['under the user message when no reply exists yet', [user('u', 'q')], 1],
    ['as a single bubble when the chat is empty', [], 1],
  ])('shows the live error %s', (_case, messages, alerts) => {
    const { container } = show(
      state({ messages, status: 'error', error: new Error('Agent unreachable') }),
    );
    expect(screen.getAllByRole('alert')).toHaveLength(alerts);
    expect(rows(container).at(-1)!.textContent).toContain('Agent unreachable');
  });

  it('shows an attachment-only message as its tile without a text bubble', () => {
    const message = user('u', '\u200B', {
      zentrova: {
        attachments: [{ localPath: '/tmp/report.pdf', name: 'report.pdf', kind: 'file' }],
      },
    });
    const { container } = show(state({ messages: [message] }));
    const row = rows(container)[0]!;
    expect(within(row).getByRole('button', { name: 'report.pdf' })).toBeTruthy();
    expect(row.textContent).not.toContain('\u200B');
  });

  it('reasoning: "Thought" without a chevron when there is none; its duration and tool cards when there is', () => {
    const steps = [
      { kind: 'text' as const, text: 'Looking\nup' },
      {
        kind: 'data' as const,
        id: 's1',
        name: 'search',
        response: { isError: true, content: [{ type: 'text', text: 'quota' }] },
      },
      { kind: 'data' as const, id: 's2', name: 'fetch', isUpdated: true },
      { kind: 'data' as const, id: 's3', name: 'parse' },
    ];
    const messages = [
      user('u1', 'q'),
      reply('a1', 'plain answer'),
      user('u2', 'q2'),
      reply('a2', 'answer', { a2a: { reasoningSteps: steps, reasoningDurationSec: 2.6 } }),
    ];
    const { container } = show(state({ messages }));
    const [, plainRow, , toolRow] = rows(container);
    const plainHeader = within(plainRow!).getByRole('button', { name: 'Думал' });
    expect(plainHeader.getAttribute('aria-expanded')).toBeNull();
    const header = within(toolRow!).getByRole('button', { name: 'Думал 3 сек.' });
    expect(header.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(header);
    expect(header.getAttribute('aria-expanded')).toBe('true');
    expect(within(toolRow!).getByText('Looking up')).toBeTruthy();
    const statuses = Array.from(toolRow!.querySelectorAll('[data-tool-status]')).map((card) =>
      card.getAttribute('data-tool-status'),
    );
    expect(statuses).toEqual(['error', 'completed', 'running']);
  });

  it('opens the reasoning while the agent thinks and closes it when the answer is done', () => {
    const thinkingReply = reply('a', '', {
      a2a: { reasoningSteps: [{ kind: 'text', text: 'hmm' }] },
    });
    const { update } = show(
      state({ messages: [user('u', 'q'), thinkingReply], status: 'streaming' }),
    );
    expect(screen.getByRole('button', { name: 'Думаю' }).getAttribute('aria-expanded')).toBe(
      'true',
    );
    update(state({ messages: [user('u', 'q'), thinkingReply], status: 'ready' }));
    expect(screen.getByRole('button', { name: /^Думал/ }).getAttribute('aria-expanded')).toBe(
      'false',
    );
  });

  it('copies the shown text and says so for a while', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    try {
      show(state({ messages: [user('u', 'q'), reply('a', '  answer  ')] }));
      fireEvent.click(screen.getAllByRole('button', { name: 'Копировать' }).at(-1)!);
      expect(writeText).toHaveBeenCalledWith('answer');
      expect(screen.getByText('Скопировано')).toBeTruthy();
      await act(async () => {
        await vi.advanceTimersByTimeAsync(1800);
      });
      expect(screen.queryByText('Скопировано')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('draws two placeholder rows per loading anchor, at most 24, and a greeting for a new chat', () => {
    const { container, update } = show(
      state({ historyLoadingInitial: true, historySkeletonCount: 24 }),
    );
    expect(container.querySelectorAll('[data-history-skeleton] > *')).toHaveLength(24);
    update(state({ chatId: undefined }));
    expect(screen.getByText('Здравствуйте, я Analyst')).toBeTruthy();
  });

  it('offers tool-approval choices under the last reply and sends the chosen label', () => {
    const sendText = vi.fn();
    const approval = reply('a', 'May I delete the file?', {
      a2a: { toolApprovalOptions: ['Approve', { label: 'Reject' }] },
    });
    show(state({ messages: [user('u', 'q'), approval], sendText }));
    fireEvent.click(screen.getByRole('button', { name: 'Reject' }));
    expect(sendText).toHaveBeenCalledWith('Reject');
  });

  it('says in the interface language that the agent went silent or that a reply was cut short', () => {
    const cut = reply('a1', 'Начало ответа', { zentrova: { requestError: REPLY_CUT_SHORT } });
    const partial = reply('a2', 'Часть');
    const { container } = show(
      state({
        messages: [user('u1', 'q'), cut, user('u2', 'q'), partial],
        status: 'error',
        error: new Error(AGENT_SILENT),
      }),
    );
    const [, first, , last] = rows(container);
    expect(within(first!).getByRole('alert').textContent).toBe('Ответ обрезан');
    expect(first!.textContent).toContain('Начало ответа');
    expect(within(last!).getByRole('alert').textContent).toBe('Агент не отвечает');
    expect(last!.textContent).toContain('Часть');
  });
});
