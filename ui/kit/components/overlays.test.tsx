import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Menu, type MenuItem } from './Menu';
import { TypographySettingsProvider } from '../typography/TypographySettingsProvider';
import type { TextSize } from '../typography/type-scale';
import { Search, type SearchSize } from './Search';

function MenuHarness({ items, closeOnSelect }: { items: MenuItem[]; closeOnSelect?: boolean }) {
  const [open, setOpen] = useState(true);
  const [chosen, setChosen] = useState<string[]>([]);
  return (
    <>
      <Menu
        open={open}
        items={items}
        closeOnSelect={closeOnSelect}
        onSelect={(id) => setChosen((list) => [...list, id])}
        onDismiss={() => setOpen(false)}
      >
        <button type="button">anchor</button>
      </Menu>
      <output data-testid="chosen">{chosen.join(',')}</output>
      <div data-testid="outside">outside</div>
    </>
  );
}

describe('Menu', () => {
  it('should run the item action and the select action, then close', async () => {
    const rename = vi.fn();
    render(<MenuHarness items={[{ id: 'rename', label: 'Rename', onSelect: rename }]} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Rename' }));
    expect(rename).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('chosen').textContent).toBe('rename');
    await vi.waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
  });

  it('should stay open after a choice when asked to', () => {
    render(<MenuHarness closeOnSelect={false} items={[{ id: 'a', label: 'A' }]} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'A' }));
    expect(screen.queryByRole('menu')).not.toBeNull();
  });

  it('should dismiss on a press outside, but not on its anchor', async () => {
    render(<MenuHarness items={[{ id: 'a', label: 'A' }]} />);
    // The outside-press listener is installed one task after the menu opens.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    fireEvent.pointerDown(screen.getByText('anchor'));
    fireEvent.click(screen.getByText('anchor'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.queryByRole('menu')).not.toBeNull();
    fireEvent.pointerDown(screen.getByTestId('outside'));
    fireEvent.click(screen.getByTestId('outside'));
    await vi.waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
  });

  it('should dismiss on Escape', async () => {
    render(<MenuHarness items={[{ id: 'a', label: 'A' }]} />);
    fireEvent.keyDown(document, { key: 'Escape' });
    await vi.waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
  });

  it('should take no choice on a closing menu that is still drawn', () => {
    // The menu's computed animation changes on close, so it stays drawn as a leaving menu does.
    let animation = 'zentrova-ui-drop-in';
    const computed = window.getComputedStyle.bind(window);
    const style = vi.spyOn(window, 'getComputedStyle').mockImplementation((element) =>
      element.getAttribute('role') === 'menu'
        ? ({
            display: 'block',
            get animationName() {
              return animation;
            },
          } as CSSStyleDeclaration)
        : computed(element),
    );
    const chosen = vi.fn();
    const menu = (open: boolean) => (
      <Menu open={open} items={[{ id: 'a', label: 'A', onSelect: chosen }]} onSelect={chosen}>
        <button type="button">anchor</button>
      </Menu>
    );
    try {
      const view = render(menu(true));
      animation = 'zentrova-ui-fade-out';
      view.rerender(menu(false));
      const item = screen.getByRole('menuitem', { name: 'A' });
      expect(item.closest('[inert]')).not.toBeNull();
      fireEvent.click(item);
      fireEvent.keyDown(item, { key: 'Enter' });
      expect(chosen).not.toHaveBeenCalled();
    } finally {
      style.mockRestore();
    }
  });

  it('should draw a line above a divider item', () => {
    render(
      <MenuHarness
        items={[
          { id: 'a', label: 'A' },
          { id: 'b', label: 'B', divider: true },
        ]}
      />,
    );
    const rows = screen.getAllByRole('menuitem').map((row) => row.parentElement as HTMLElement);
    expect(rows[0]?.style.borderTop).toBe('');
    expect(rows[1]?.style.borderTop).toMatch(/^1px solid/);
  });
});

describe('Search', () => {
  it('should show the clear button only while focused or not empty, and clear the text', () => {
    const onValueChange = vi.fn();
    render(<Search placeholder="Find" onValueChange={onValueChange} clearLabel="Clear" />);
    const input = screen.getByPlaceholderText('Find');
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
    fireEvent.focus(input);
    expect(screen.queryByRole('button', { name: 'Clear' })).not.toBeNull();
    fireEvent.change(input, { target: { value: 'report' } });
    fireEvent.blur(input);
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(onValueChange.mock.calls).toEqual([['report'], ['']]);
    expect((input as HTMLInputElement).value).toBe('');
  });

  it.each<[SearchSize, TextSize, boolean, number, string]>([
    ['m', 'xSmall', false, 14, '400'],
    ['m', 'Large', false, 16, '400'],
    ['m', 'xxxLarge', true, 22, '700'],
    ['s', 'xSmall', false, 11, '400'],
    ['xl', 'xxxLarge', false, 23, '400'],
  ])(
    'should draw a %s field at the %s text size (bold %s) at %i px, typed text and placeholder alike',
    (size, textSize, bold, px, weight) => {
      const { container } = render(
        <TypographySettingsProvider textSize={textSize} bold={bold}>
          <Search size={size} placeholder="Find" />
          <Search size={size} placeholder="Trigger" onPress={() => {}} />
        </TypographySettingsProvider>,
      );
      for (const text of [
        container.querySelector<HTMLElement>('[data-slot="search-input"]')!,
        container.querySelector<HTMLElement>('[data-slot="search-placeholder"]')!,
      ]) {
        expect(text.style.fontSize).toBe(`${px}px`);
        expect(text.style.fontWeight).toBe(weight);
      }
    },
  );

  it('should act as a trigger without taking input when given a press action', () => {
    const onPress = vi.fn();
    const { container } = render(
      <Search placeholder="Chat search" clearButton={false} onPress={onPress} />,
    );
    // No input and nothing focusable inside: the control wrapping the field is the one to press.
    expect(container.querySelector('input, [tabindex]')).toBeNull();
    fireEvent.click(screen.getByText('Chat search'));
    expect(onPress).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button')).toBeNull();
  });
});
