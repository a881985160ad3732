/**
 * The benchmark page: draws the chat column (the app's own `ChatView` in its panel's context) for
 * a streamed reply or a long chat on request from the driver, and times the main thread. The
 * baselines draw the same text into plain elements.
 */
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { ChatMessage } from '../../ui/conversation/message';
import { initLocalization } from '../../ui/i18n';
import { ThemeProvider } from '../../ui/kit';
import { ChatView } from '../../ui/chat/view/ChatView';
import {
  ChatViewContext,
  noAttachmentAccess,
  type ChatStatus,
  type ChatViewState,
} from '../../ui/chat/view/chatViewContext';
import { Markdown } from '../../ui/chat/view/Markdown';
import { markdownReply } from './generate';

/** How the streamed text is drawn: the chat column as the app draws it (markdown in memoised
 * blocks on every flush), the alternative of plain text while streaming and markdown once the
 * exchange ends, or the baseline: a plain element the chunks are appended to. */
export type StreamMode = 'chat' | 'plain-then-markdown' | 'baseline';
export type ChatMode = 'chat' | 'baseline';

export interface StreamResult {
  /** Characters shown after each flush and the main-thread time of that flush (ms). */
  flushes: Array<[chars: number, ms: number]>;
  /** Time of the last redraw once the exchange ends (ms): markdown replaces the plain text. */
  finishMs: number;
  longTasks: number[];
}

declare global {
  interface Window {
    chatRender: {
      stream(
        mode: StreamMode,
        total: number,
        chunk: number,
        perFlush: number,
      ): Promise<StreamResult>;
      openChat(mode: ChatMode, replies: number, replyChars: number): Promise<number>;
      scroll(): Promise<{ frames: number; longTasks: number[]; height: number }>;
      clear(): Promise<void>;
    };
  }
}

initLocalization();
const host = document.getElementById('root')!;
let root = createRoot(host);

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const afterPaint = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
/** Forces style and layout, so a timing covers what the browser does before it can paint. */
const layout = () => void document.body.offsetHeight;

function watchLongTasks(): { stop: () => Promise<number[]> } {
  const durations: number[] = [];
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) durations.push(entry.duration);
  });
  observer.observe({ type: 'longtask', buffered: false });
  return {
    async stop() {
      // Long tasks are reported a moment after they end.
      await new Promise((resolve) => setTimeout(resolve, 200));
      observer.disconnect();
      return durations;
    },
  };
}

function viewState(messages: ChatMessage[], status: ChatStatus): ChatViewState {
  return {
    messages,
    status,
    error: undefined,
    agentName: 'Bench',
    chatId: 'bench',
    regenerate: () => {},
    historyLoadingInitial: false,
    historySkeletonCount: 0,
    historyPaging: undefined,
    attachments: noAttachmentAccess,
  };
}

const COLUMN = {
  width: 800,
  height: '100vh',
  overflowY: 'auto' as const,
  display: 'flex',
  flexDirection: 'column' as const,
  gap: 12,
};

function drawChat(messages: ChatMessage[], status: ChatStatus): void {
  root.render(
    <ThemeProvider preference="light">
      <ChatViewContext.Provider value={viewState(messages, status)}>
        <div data-scroller style={COLUMN}>
          <ChatView />
        </div>
      </ChatViewContext.Provider>
    </ThemeProvider>,
  );
}

/** The other design: the text as one plain element while it streams, markdown when it ends. */
function drawAlternative(text: string, ended: boolean): void {
  root.render(
    <ThemeProvider preference="light">
      <div data-scroller style={COLUMN}>
        {ended ? <Markdown text={text} /> : <div style={{ whiteSpace: 'pre-wrap' }}>{text}</div>}
      </div>
    </ThemeProvider>,
  );
}

const question = (id: string, text: string): ChatMessage => ({
  id,
  role: 'user',
  parts: [{ type: 'text', text }],
});
const reply = (id: string, text: string): ChatMessage => ({
  id,
  role: 'assistant',
  parts: [{ type: 'text', text }],
});

window.chatRender = {
  async clear() {
    root.unmount();
    root = createRoot(host);
    await afterPaint();
  },

  async stream(mode, total, chunk, perFlush) {
    const text = markdownReply(total, 3);
    const flushes: Array<[number, number]> = [];
    const history = [question('q', 'Расскажи подробно')];
    let plain: HTMLDivElement | undefined;
    if (mode === 'baseline') {
      flushSync(() =>
        root.render(
          <div data-scroller style={COLUMN}>
            <div
              ref={(element) => {
                plain = element ?? undefined;
              }}
              style={{ whiteSpace: 'pre-wrap' }}
            />
          </div>,
        ),
      );
    } else if (mode === 'chat') {
      flushSync(() => drawChat([...history, reply('a', '')], 'streaming'));
    }
    await afterPaint();
    const watcher = watchLongTasks();
    const step = chunk * perFlush;
    for (let shown = 0; shown < text.length;) {
      const next = Math.min(text.length, shown + step);
      const started = performance.now();
      if (mode === 'baseline') {
        // The chunks of this flush appended one by one, as they arrived.
        for (let at = shown; at < next; at += chunk) plain!.append(text.slice(at, at + chunk));
      } else if (mode === 'chat') {
        flushSync(() => drawChat([...history, reply('a', text.slice(0, next))], 'streaming'));
      } else {
        flushSync(() => drawAlternative(text.slice(0, next), false));
      }
      layout();
      flushes.push([next, performance.now() - started]);
      shown = next;
      await nextTask();
    }
    let finishMs = 0;
    if (mode !== 'baseline') {
      const started = performance.now();
      flushSync(() =>
        mode === 'chat'
          ? drawChat([...history, reply('a', text)], 'ready')
          : drawAlternative(text, true),
      );
      layout();
      finishMs = performance.now() - started;
    }
    await afterPaint();
    return { flushes, finishMs, longTasks: await watcher.stop() };
  },

  async openChat(mode, replies, replyChars) {
    const messages: ChatMessage[] = [];
    for (let index = 0; index < replies; index++) {
      messages.push(question(`q${index}`, `Вопрос номер ${index + 1}: что дальше?`));
      messages.push(reply(`a${index}`, markdownReply(replyChars, 1, index)));
    }
    const started = performance.now();
    if (mode === 'chat') {
      flushSync(() => drawChat(messages, 'ready'));
    } else {
      flushSync(() =>
        root.render(
          <div data-scroller style={COLUMN}>
            {messages.map((message) => (
              <div key={message.id} style={{ whiteSpace: 'pre-wrap' }}>
                {message.parts.map((part) => (part.type === 'text' ? part.text : '')).join('')}
              </div>
            ))}
          </div>,
        ),
      );
    }
    const scroller = document.querySelector<HTMLElement>('[data-scroller]')!;
    scroller.scrollTop = scroller.scrollHeight;
    await afterPaint();
    return performance.now() - started;
  },

  async scroll() {
    const scroller = document.querySelector<HTMLElement>('[data-scroller]')!;
    const watcher = watchLongTasks();
    let frames = 0;
    scroller.scrollTop = scroller.scrollHeight;
    await afterPaint();
    while (scroller.scrollTop > 0) {
      scroller.scrollTop -= 600;
      frames++;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    return { frames, longTasks: await watcher.stop(), height: scroller.scrollHeight };
  },
};
document.body.dataset.ready = 'true';
