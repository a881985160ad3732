/**
 * The benchmark page: draws the chat search's result list, or the sidebar's chat list, for 10,000
 * generated chats on request from the driver, and reports how long the first screen took.
 */
import { createRef } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { Sidebar, ThemeProvider, type SidebarRow } from '../../ui/kit';
import { englishDateLocale } from '../../ui/i18n';
import { ResultList } from '../../ui/shell/search/ResultList';
import { buildResultRows, groupResultRows } from '../../ui/shell/search/search-results';
import { generateSessions } from './generate';

declare global {
  interface Window {
    bench: {
      renderResults(count: number): Promise<number>;
      renderSidebar(count: number): Promise<number>;
    };
  }
}

const root = createRoot(document.getElementById('root')!);
const afterPaint = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

window.bench = {
  async renderResults(count) {
    const sessions = generateSessions(count, new Date());
    const started = performance.now();
    const sections = groupResultRows(buildResultRows([], sessions), new Date(), {
      today: 'Today',
      yesterday: 'Yesterday',
      unknownDate: 'No date',
      locale: englishDateLocale,
    });
    const scroller = createRef<HTMLDivElement>();
    flushSync(() =>
      root.render(
        <ThemeProvider preference="light">
          <div ref={scroller} style={{ width: 640, height: 440, overflowY: 'auto' }}>
            <ResultList sections={sections} onChoose={() => {}} scrollRef={scroller} />
          </div>
        </ThemeProvider>,
      ),
    );
    await afterPaint();
    return performance.now() - started;
  },
  async renderSidebar(count) {
    const sessions = generateSessions(count, new Date());
    const rows: SidebarRow[] = sessions.map((session) => ({
      kind: 'item',
      id: `/chat?agentId=${session.agentId}&chatId=${session.id}`,
      label: session.name,
      selectable: true,
      menuItems: [{ id: 'delete', label: 'Delete', onSelect: () => {} }],
    }));
    const started = performance.now();
    flushSync(() =>
      root.render(
        <ThemeProvider preference="light">
          <div style={{ height: '100vh', display: 'flex' }}>
            <Sidebar
              expanded
              items={[{ kind: 'list', id: 'list-chats', label: 'Your chats', items: rows }]}
              defaultUnfoldedIds={['list-chats']}
            />
          </div>
        </ThemeProvider>,
      ),
    );
    await afterPaint();
    return performance.now() - started;
  },
};
document.body.dataset.ready = 'true';
