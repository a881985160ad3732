/**
 * The page of `allocations.ts`: draws the chat column (the app's own `ChatView`) with the long
 * reply of the markdown demo agent, streamed in a given number of pieces or at once.
 */
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { longAnswer } from '../../localplatform/src/agents/scripts';
import type { ChatMessage } from '../../ui/conversation/message';
import { initLocalization } from '../../ui/i18n';
import { ThemeProvider } from '../../ui/kit';
import { ChatView } from '../../ui/chat/view/ChatView';
import {
  ChatViewContext,
  noAttachmentAccess,
  type ChatStatus,
} from '../../ui/chat/view/chatViewContext';

declare global {
  interface Window {
    longChat: {
      draw(length: number, pieces: number): Promise<void>;
      clear(): Promise<void>;
    };
  }
}

const FLUSH_MS = 80;

initLocalization();
const host = document.getElementById('root')!;
let root = createRoot(host);
const afterPaint = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

function draw(messages: ChatMessage[], status: ChatStatus): void {
  root.render(
    <ThemeProvider preference="light">
      <ChatViewContext.Provider
        value={{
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
        }}
      >
        <div
          data-scroller
          style={{ width: 800, height: '100vh', overflowY: 'auto', display: 'flex' }}
        >
          <ChatView />
        </div>
      </ChatViewContext.Provider>
    </ThemeProvider>,
  );
}

window.longChat = {
  async clear() {
    root.unmount();
    root = createRoot(host);
    await afterPaint();
  },
  async draw(length, pieces) {
    const text = longAnswer(length);
    const question: ChatMessage = { id: 'q', role: 'user', parts: [{ type: 'text', text: 'q' }] };
    const size = Math.ceil(text.length / pieces);
    for (let shown = size; shown < text.length + size; shown += size) {
      const reply: ChatMessage = {
        id: 'a',
        role: 'assistant',
        parts: [{ type: 'text', text: text.slice(0, shown) }],
      };
      flushSync(() => draw([question, reply], shown >= text.length ? 'ready' : 'streaming'));
      await new Promise((resolve) => setTimeout(resolve, FLUSH_MS));
    }
    await afterPaint();
  },
};
document.body.dataset.ready = 'true';
