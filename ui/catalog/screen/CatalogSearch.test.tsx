import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { renderScreen } from '../testing/renderScreen';
import { CatalogScreen } from './CatalogScreen';

vi.setConfig({ testTimeout: 30_000 });

// Every drawing of a card is counted; the card itself is drawn as usual.
const cardRenders = vi.hoisted(() => ({ count: 0 }));
vi.mock('./AgentCard', async (importOriginal) => {
  const real = await importOriginal<typeof import('./AgentCard')>();
  return {
    ...real,
    AgentCard: (props: Parameters<typeof real.AgentCard>[0]) => {
      cardRenders.count++;
      return real.AgentCard(props);
    },
  };
});

describe('the catalog search while typing', () => {
  it('should redraw no card for a keystroke, only once the text has rested', async () => {
    const agents = Array.from({ length: 12 }, (_, index) => ({
      id: `a${index}`,
      name: `a${index}`,
    }));
    renderScreen(<CatalogScreen />, (request) => {
      const search = String(request.params?.search ?? '');
      return { data: agents.filter((agent) => agent.name.includes(search)), total: 12 };
    });
    await waitFor(() => expect(screen.queryAllByTestId('catalog-card')).toHaveLength(12));
    cardRenders.count = 0;
    const input = screen.getByTestId('catalog-search');
    for (const text of ['a', 'a1', 'a11']) fireEvent.change(input, { target: { value: text } });
    expect(cardRenders.count).toBe(0);
    expect((input as HTMLInputElement).value).toBe('a11');
    await waitFor(() =>
      expect(
        screen.queryAllByTestId('catalog-card').map((card) => card.getAttribute('aria-label')),
      ).toEqual(['a11']),
    );
  });
});
