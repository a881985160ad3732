import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RecordedRequest } from '../../platform/testing/fakePlatform';
import { renderScreen } from '../testing/renderScreen';
import { CatalogScreen } from './CatalogScreen';

vi.setConfig({ testTimeout: 30_000 });

const page = (data: unknown[], total = data.length) => ({ data, total });
const cardTitles = () =>
  screen.queryAllByTestId('catalog-card').map((card) => card.getAttribute('aria-label'));
const chooseCatalogTab = () => fireEvent.click(screen.getByText('Витрина агентов'));

describe('CatalogScreen', () => {
  it('should ask for the list once, 500 ms after the last keystroke, and keep the text across tabs', async () => {
    const { requests } = renderScreen(<CatalogScreen />, () => page([]));
    chooseCatalogTab();
    await waitFor(() => expect(requests('/marketplace/agents')).toHaveLength(1));
    const input =
      within(screen.getByTestId('catalog-search')).queryByRole('searchbox') ??
      screen.getByTestId('catalog-search');
    for (const text of ['s', 'sq', 'sql']) fireEvent.change(input, { target: { value: text } });
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(requests('/marketplace/agents')).toHaveLength(1);
    await waitFor(() => expect(requests('/marketplace/agents')).toHaveLength(2));
    await new Promise((resolve) => setTimeout(resolve, 700));
    expect(requests('/marketplace/agents').map((request) => request.params?.name)).toEqual([
      '',
      'sql',
    ]);

    fireEvent.click(screen.getByText('Мои агенты'));
    await waitFor(() =>
      expect(requests('/agents?').length + requests('/proj-1/agents').length).toBeGreaterThan(0),
    );
    const userList = requests('/proj-1/agents');
    expect(userList.at(-1)?.params).toMatchObject({ search: 'sql', limit: 12, offset: 0 });
  });

  it.each([
    // [answer, search text, the panel shown]
    ['an empty list', () => page([]), '', 'Создайте первого агента'],
    ['an empty list for a search', () => page([]), 'zzz', 'Ничего не найдено'],
    [
      'a failure, even for a search',
      () => {
        throw new Error('boom');
      },
      'zzz',
      'Что-то пошло не так',
    ],
  ])('should show for %s its panel', async (_case, answer, search, title) => {
    renderScreen(<CatalogScreen />, answer);
    if (search !== '') {
      fireEvent.change(screen.getByRole('searchbox'), { target: { value: search } });
    }
    expect(await screen.findByText(title, undefined, { timeout: 5000 })).toBeTruthy();
    expect(cardTitles()).toEqual([]);
  });

  it('should refetch a failed list with "Try again", announcing the failure as an alert', async () => {
    let fail = true;
    const { requests } = renderScreen(<CatalogScreen />, () => {
      if (fail) throw new Error('boom');
      return page([{ id: 'a1', name: 'sql-agent' }]);
    });
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('Не удалось загрузить каталог');
    fail = false;
    fireEvent.click(within(alert).getByText('Повторить'));
    await waitFor(() => expect(cardTitles()).toEqual(['sql-agent']));
    expect(requests('/proj-1/agents')).toHaveLength(2);
  });

  it('should never show items without an id, and show markup in names as text', async () => {
    renderScreen(<CatalogScreen />, () =>
      page([
        { name: 'no id' },
        { id: '', name: 'empty id' },
        { id: null, name: 'null id' },
        { id: 'a1', name: '<img src=x onerror=alert(1)>', description: 'line\u0000\u001b[31m' },
      ]),
    );
    await waitFor(() => expect(cardTitles()).toEqual(['<img src=x onerror=alert(1)>']));
    expect(document.querySelector('img[src="x"]')).toBeNull();
  });

  it('should show long, right-to-left and emoji names whole as text, each in its own direction', async () => {
    const names = ['я'.repeat(2000), 'وكيل المبيعات 🚀', '  \u202Eevil\u202C  '];
    renderScreen(<CatalogScreen />, () =>
      page(names.map((name, index) => ({ id: `a${index}`, name, description: name }))),
    );
    await waitFor(() => expect(cardTitles()).toEqual(names));
    for (const card of screen.getAllByTestId('catalog-card')) {
      const title = card.querySelector('h2')!;
      expect(title.getAttribute('dir')).toBe('auto');
      expect(title.textContent).toBe(card.getAttribute('aria-label'));
    }
  });

  it('should open the agent page from "Chat" with the id percent-encoded', async () => {
    const { router } = renderScreen(<CatalogScreen />, () => page([{ id: 'a/1&b', name: 'x' }]));
    fireEvent.click(await screen.findByText('В чат'));
    await waitFor(() => expect(router.state.location.search).toBe('?agentId=a%2F1%26b'));
    expect(router.state.location.pathname).toBe('/chat');
  });

  it('should show a catalog logo when there is one, and the category art of the name otherwise', async () => {
    renderScreen(<CatalogScreen />, () =>
      page([
        {
          id: 'c1',
          name: 'sql-agent',
          labelName: 'SQL',
          zentrovaLogoUri: 'https://cdn.test/l.png',
        },
        { id: 'c2', name: 'sql-agent', labelName: '' },
      ]),
    );
    chooseCatalogTab();
    await waitFor(() => expect(cardTitles()).toEqual(['SQL', 'sql-agent']));
    const images = screen
      .getAllByTestId('catalog-card')
      .map((card) => card.querySelector('img')?.src);
    expect(images[0]).toBe('https://cdn.test/l.png');
    expect(images[1]).toMatch(/\/zentrova-media\/data\.png$/);
  });
});

describe('CatalogScreen paging', () => {
  let observed: IntersectionObserverCallback[] = [];
  beforeEach(() => {
    observed = [];
    // The marker is always in view: the list keeps loading while there is more.
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        constructor(callback: IntersectionObserverCallback) {
          observed.push(callback);
        }
        observe(target: Element) {
          const callback = observed.at(-1);
          callback?.(
            [{ isIntersecting: true, target } as IntersectionObserverEntry],
            this as never,
          );
        }
        disconnect() {}
      },
    );
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('should load pages of 12 while the marker stays in view, and stop at the total', async () => {
    const all = Array.from({ length: 30 }, (_, index) => ({
      id: `a${index}`,
      name: `agent ${index}`,
    }));
    const { requests } = renderScreen(<CatalogScreen />, (request: RecordedRequest) => {
      const offset = Number(request.params?.offset ?? 0);
      return page(all.slice(offset, offset + 12), all.length);
    });
    await waitFor(() => expect(cardTitles()).toHaveLength(30));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(requests('/proj-1/agents').map((request) => request.params?.offset)).toEqual([
      0, 12, 24,
    ]);
    expect(screen.queryAllByTestId('catalog-card-placeholder')).toHaveLength(0);
  });

  it('should not ask for a page the first one pushed out of view, and ask once it is scrolled to', async () => {
    // The observer said "in view" while the placeholders stood above the marker; the first page
    // then pushes the marker far below before the observer says otherwise.
    let markerTop = 5_000;
    const original = Element.prototype.getBoundingClientRect;
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: Element,
    ) {
      if (this.getAttribute('data-testid') !== 'catalog-paging-marker') return original.call(this);
      return { top: markerTop, bottom: markerTop + 1, left: 0, right: 100 } as DOMRect;
    });
    const all = Array.from({ length: 30 }, (_, index) => ({ id: `a${index}`, name: `a ${index}` }));
    const { requests } = renderScreen(<CatalogScreen />, (request: RecordedRequest) => {
      const offset = Number(request.params?.offset ?? 0);
      return page(all.slice(offset, offset + 12), all.length);
    });
    await waitFor(() => expect(cardTitles()).toHaveLength(12));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(requests('/proj-1/agents').map((request) => request.params?.offset)).toEqual([0]);

    markerTop = 10;
    const [report] = observed.slice(-1);
    for (const isIntersecting of [false, true]) {
      act(() => report?.([{ isIntersecting } as IntersectionObserverEntry], {} as never));
    }
    await waitFor(() => expect(cardTitles()).toHaveLength(24));
    expect(requests('/proj-1/agents').map((request) => request.params?.offset)).toEqual([0, 12]);
  });
});
