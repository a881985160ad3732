import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AgentAvatar } from '../avatar/Avatar';
import { REDUCED_MOTION_QUERY, useReducedMotion } from '../motion/motion';
import { installFakeMedia, type FakeMedia } from '../testing/fake-media';
import { ThemeProvider } from '../theme/ThemeProvider';
import { TypographySettingsProvider } from '../typography/TypographySettingsProvider';
import { AlertDialog, type AlertAction } from './AlertDialog';
import { Button } from './Button';
import { Disclosure } from './Disclosure';
import { SegmentedControl } from './SegmentedControl';
import { ScrollArea, SCROLL_STYLE_ID } from './ScrollArea';
import { Sidebar, type SidebarEntry } from './Sidebar';
import { Skeleton, SKELETON_ANIMATION, SKELETON_STYLE_ID } from './Skeleton';
import { sliderValueAt } from './Slider';
import { Switch } from './Switch';
import { Text } from './Text';

let media: FakeMedia;
beforeEach(() => {
  media = installFakeMedia({ [REDUCED_MOTION_QUERY]: true });
});
afterEach(() => {
  media.restore();
  vi.useRealTimers();
  document.head.querySelectorAll('style').forEach((element) => element.remove());
});

describe('Text', () => {
  it('should size texts by the scope and default to "Large" outside any scope', () => {
    render(
      <>
        <Text data-testid="outside">a</Text>
        <TypographySettingsProvider textSize="xxxLarge">
          <Text data-testid="body">b</Text>
          <Text data-testid="caption" textStyle="caption2">
            c
          </Text>
        </TypographySettingsProvider>
      </>,
    );
    const outside = screen.getByTestId('outside').style;
    expect([outside.fontSize, outside.lineHeight, outside.fontWeight]).toEqual([
      '15px',
      '20px',
      '400',
    ]);
    expect(screen.getByTestId('body').style.fontSize).toBe('20px');
    expect(screen.getByTestId('body').style.lineHeight).toBe('27px');
    expect(screen.getByTestId('caption').style.fontSize).toBe('15px');
    expect(screen.getByTestId('caption').style.lineHeight).toBe('20px');
  });

  it('should draw at 700 under the bold setting unless the text sets its own weight', () => {
    render(
      <TypographySettingsProvider bold>
        <Text data-testid="plain">a</Text>
        <Text data-testid="regular" bold={false}>
          b
        </Text>
      </TypographySettingsProvider>,
    );
    expect(screen.getByTestId('plain').style.fontWeight).toBe('700');
    expect(screen.getByTestId('regular').style.fontWeight).toBe('400');
  });

  it('should map colour roles and inherit any other colour', () => {
    render(
      <ThemeProvider preference="dark">
        <Text data-testid="secondary" color="secondary">
          a
        </Text>
        <Text data-testid="other" color="accents.red">
          b
        </Text>
      </ThemeProvider>,
    );
    expect(screen.getByTestId('secondary').style.color).toBe('rgba(255, 255, 255, 0.55)');
    expect(screen.getByTestId('other').style.color).toBe('inherit');
  });
});

describe('Button', () => {
  it('should be disabled and busy while loading, and not run its press action', () => {
    const onPress = vi.fn();
    render(<Button title="Send" loading onPress={onPress} />);
    const button = screen.getByRole('button');
    expect(button).toHaveProperty('disabled', true);
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(button.dataset.state).toBe('disabled');
    fireEvent.click(button);
    expect(onPress).not.toHaveBeenCalled();
  });

  it('should show the pressed colour and return to hover when the press ends over it', () => {
    render(
      <ThemeProvider preference="light">
        <Button title="Go" variant="primary" />
      </ThemeProvider>,
    );
    const button = screen.getByRole('button');
    fireEvent.pointerEnter(button);
    fireEvent.pointerDown(button);
    expect(button.dataset.state).toBe('pressed');
    expect(button.style.background).toMatch(/#13673e|rgb\(19, 103, 62\)/);
    fireEvent.pointerUp(button);
    expect(button.dataset.state).toBe('hover');
  });

  it('should run the long-press action instead of the press action after half a second', () => {
    vi.useFakeTimers();
    const onPress = vi.fn();
    const onLongPress = vi.fn();
    render(<Button title="Hold" onPress={onPress} onLongPress={onLongPress} />);
    const button = screen.getByRole('button');
    fireEvent.pointerDown(button);
    act(() => vi.advanceTimersByTime(500));
    fireEvent.pointerUp(button);
    fireEvent.click(button);
    expect(onLongPress).toHaveBeenCalledTimes(1);
    expect(onPress).not.toHaveBeenCalled();
    fireEvent.pointerDown(button);
    fireEvent.pointerUp(button);
    fireEvent.click(button);
    expect(onPress).toHaveBeenCalledTimes(1);
  });
});

describe('Switch', () => {
  it('should report the opposite value on a press, controlled or not', () => {
    const onValueChange = vi.fn();
    render(
      <>
        <Switch value onValueChange={onValueChange} aria-label="controlled" />
        <Switch aria-label="own" />
      </>,
    );
    const controlled = screen.getByRole('switch', { name: 'controlled' });
    fireEvent.click(controlled);
    expect(onValueChange).toHaveBeenCalledWith(false);
    // The owner did not change the value, so the switch still shows it.
    expect(controlled.getAttribute('aria-checked')).toBe('true');

    const own = screen.getByRole('switch', { name: 'own' });
    fireEvent.click(own);
    expect(own.getAttribute('aria-checked')).toBe('true');
  });

  it('should ignore presses when disabled and draw at 60 % opacity', () => {
    const onValueChange = vi.fn();
    render(<Switch value={false} disabled onValueChange={onValueChange} />);
    const control = screen.getByRole('switch');
    fireEvent.click(control);
    expect(onValueChange).not.toHaveBeenCalled();
    expect(control.style.opacity).toBe('0.6');
  });
});

describe('Disclosure', () => {
  function Toggled({ disabled }: { disabled?: boolean }) {
    const [open, setOpen] = useState(false);
    return (
      <Disclosure
        open={open}
        onToggle={() => setOpen((value) => !value)}
        disabled={disabled}
        header="Steps"
        durationMs={200}
        easing="ease-out"
        contentMaxHeight={300}
      >
        <button type="button">inside</button>
      </Disclosure>
    );
  }

  it('should open and close the content it names by its header, keeping closed content inert and hidden', () => {
    const { container } = render(<Toggled />);
    const header = screen.getByRole('button', { name: 'Steps' });
    const content = container.querySelector(
      `#${CSS.escape(header.getAttribute('aria-controls')!)}`,
    )!;
    expect(header.getAttribute('aria-expanded')).toBe('false');
    expect(content.getAttribute('aria-hidden')).toBe('true');
    expect(content.hasAttribute('inert')).toBe(true);
    expect(screen.queryByRole('button', { name: 'inside' })).toBeNull();
    fireEvent.click(header);
    expect(header.getAttribute('aria-expanded')).toBe('true');
    expect(content.getAttribute('aria-hidden')).toBe('false');
    expect(content.hasAttribute('inert')).toBe(false);
    expect(screen.getByRole('button', { name: 'inside' })).toBeTruthy();
    fireEvent.click(header);
    expect(header.getAttribute('aria-expanded')).toBe('false');
  });

  it('should be a plain label without a chevron or content when there is nothing to open', () => {
    const { container } = render(<Toggled disabled />);
    const header = screen.getByRole('button', { name: 'Steps' }) as HTMLButtonElement;
    expect(header.disabled).toBe(true);
    expect(header.hasAttribute('aria-expanded')).toBe(false);
    expect(header.hasAttribute('aria-controls')).toBe(false);
    expect(header.querySelector('svg')).toBeNull();
    expect(container.textContent).toBe('Steps');
  });
});

describe('sliderValueAt', () => {
  it.each([
    // offset, expected value on a 326 px track (300 px of thumb travel) from 0 to 6
    [13, 0],
    [0, 0],
    [13 + 150, 3],
    [13 + 170, 3],
    [13 + 180, 4],
    [400, 6],
  ])('should snap a pointer at %i px to step %i', (offset, expected) => {
    expect(sliderValueAt(offset, 326, 0, 6, true)).toBe(expected);
  });

  it('should give continuous values when not stepped', () => {
    expect(sliderValueAt(13 + 75, 326, 0, 1, false)).toBeCloseTo(0.25);
  });
});

describe('shared style elements', () => {
  it('should add the shimmer definition once for all skeletons', () => {
    render(
      <>
        <Skeleton />
        <Skeleton width={40} />
        <Skeleton circle height={30} />
      </>,
    );
    const styles = document.querySelectorAll(`style#${SKELETON_STYLE_ID}`);
    expect(styles).toHaveLength(1);
    expect(styles[0]?.textContent).toContain(`@keyframes ${SKELETON_ANIMATION}`);
  });

  it('should keep the band still with reduced motion and sweep it otherwise', () => {
    const { container, rerender } = render(<Skeleton />);
    const band = () => container.querySelector<HTMLElement>('[data-slot="skeleton-band"]');
    expect(band()?.style.animation).toBe('none');
    act(() => media.set(REDUCED_MOTION_QUERY, false));
    rerender(<Skeleton />);
    expect(band()?.style.animation).toContain(`${SKELETON_ANIMATION} 2s linear infinite`);
  });

  it('should add one scroll bar style element and mark every scroll area', () => {
    render(
      <ThemeProvider preference="dark">
        <ScrollArea data-testid="auto" />
        <ScrollArea data-testid="always" bar="always" />
      </ThemeProvider>,
    );
    expect(document.querySelectorAll(`style#${SCROLL_STYLE_ID}`)).toHaveLength(1);
    const auto = screen.getByTestId('auto');
    expect(auto.hasAttribute('data-uiscroll')).toBe(true);
    expect(auto.dataset.uiscrollBar).toBe('auto');
    expect(auto.dataset.uiscrollPhase).toBe('idle');
    expect(auto.dataset.uiscrollTheme).toBe('dark');
    expect(screen.getByTestId('always').dataset.uiscrollBar).toBe('always');
  });

  it('should become active on scroll and idle 1200 ms after the last scroll', () => {
    vi.useFakeTimers();
    render(<ScrollArea data-testid="area" />);
    const area = screen.getByTestId('area');
    fireEvent.scroll(area);
    expect(area.dataset.uiscrollPhase).toBe('active');
    act(() => vi.advanceTimersByTime(1000));
    fireEvent.scroll(area);
    act(() => vi.advanceTimersByTime(1199));
    expect(area.dataset.uiscrollPhase).toBe('active');
    act(() => vi.advanceTimersByTime(1));
    expect(area.dataset.uiscrollPhase).toBe('idle');
    fireEvent.pointerEnter(area);
    expect(area.dataset.uiscrollPhase).toBe('active');
    fireEvent.pointerLeave(area);
    expect(area.dataset.uiscrollPhase).toBe('idle');
  });
});

describe('useReducedMotion', () => {
  it('should follow the system setting live', () => {
    function Probe() {
      return <span data-testid="reduced">{String(useReducedMotion())}</span>;
    }
    render(<Probe />);
    expect(screen.getByTestId('reduced').textContent).toBe('true');
    act(() => media.set(REDUCED_MOTION_QUERY, false));
    expect(screen.getByTestId('reduced').textContent).toBe('false');
  });
});

describe('AgentAvatar', () => {
  it('should show its picture lazily, and its own content after the picture fails', () => {
    const { container } = render(
      <AgentAvatar imageUrl="https://cdn.example/own.png" size="l">
        AB
      </AgentAvatar>,
    );
    const image = container.querySelector('img');
    expect(image?.getAttribute('src')).toBe('https://cdn.example/own.png');
    expect(image?.getAttribute('loading')).toBe('lazy');
    // The slot keeps its size whether or not the picture has loaded.
    const slot = container.querySelector<HTMLElement>('[data-slot="agent-avatar"]');
    expect(slot?.style.width).toBe('52px');
    fireEvent.error(image as HTMLImageElement);
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('AB')).toBeTruthy();
  });

  it('should try its fallback picture when the first fails, then its own content', () => {
    const { container } = render(
      <AgentAvatar imageUrl="https://cdn.example/logo.svg" fallbackImageUrl="/art/chat.png">
        AB
      </AgentAvatar>,
    );
    const source = () => container.querySelector('img')?.getAttribute('src');
    expect(source()).toBe('https://cdn.example/logo.svg');
    fireEvent.error(container.querySelector('img') as HTMLImageElement);
    expect(source()).toBe('/art/chat.png');
    fireEvent.error(container.querySelector('img') as HTMLImageElement);
    expect(source()).toBeUndefined();
    expect(screen.getByText('AB')).toBeTruthy();
  });

  it('should show its own content when it has no picture', () => {
    render(<AgentAvatar>AB</AgentAvatar>);
    expect(screen.getByText('AB')).toBeTruthy();
  });
});

describe('AlertDialog', () => {
  function Harness({
    actions,
    layout,
  }: {
    actions: AlertAction[];
    layout?: 'horizontal' | 'vertical';
  }) {
    const [visible, setVisible] = useState(true);
    return (
      <AlertDialog
        visible={visible}
        title="Delete?"
        message="Gone for good."
        actions={actions}
        layout={layout}
        onDismiss={() => setVisible(false)}
      />
    );
  }

  it('should close after an action unless the action keeps it open', async () => {
    const keep = vi.fn();
    const remove = vi.fn();
    render(
      <Harness
        actions={[
          { label: 'Check', onPress: keep, keepOpen: true },
          { label: 'Delete', role: 'destructive', onPress: remove },
        ]}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Check' }));
    expect(keep).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alertdialog')).not.toBeNull();
    const destructive = screen.getByRole('button', { name: 'Delete' });
    expect(destructive.dataset.variant).toBe('destructive');
    fireEvent.click(destructive);
    expect(remove).toHaveBeenCalledTimes(1);
    await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
  });

  it('should stack more than two actions and dismiss on a press outside the card', async () => {
    render(<Harness actions={[{ label: 'A' }, { label: 'B' }, { label: 'C', role: 'primary' }]} />);
    const row = screen.getByRole('button', { name: 'A' }).parentElement;
    expect(row?.style.flexDirection).toBe('column');
    expect(row?.style.gap).toBe('6px');
    // The outside-press listener is installed one task after the dialog opens.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const overlay = document.querySelector('[data-slot="alert-dialog-overlay"]') as Element;
    fireEvent.pointerDown(overlay);
    fireEvent.click(overlay);
    await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
  });
});

describe('Sidebar', () => {
  it('should run the row action, then report selectable rows, and mark the selected one', () => {
    const calls: string[] = [];
    const items: SidebarEntry[] = [
      {
        kind: 'item',
        id: '/',
        label: 'Catalog',
        selectable: true,
        onClick: () => calls.push('own'),
      },
      { kind: 'item', id: 'show-more', label: 'More', onClick: () => calls.push('more') },
      {
        kind: 'list',
        id: 'list-chats',
        label: 'Chats',
        items: [{ kind: 'item', id: '/chat?x', label: 'First chat', selectable: true }],
      },
    ];
    render(
      <Sidebar
        expanded
        items={items}
        selectedId="/"
        defaultUnfoldedIds={['list-chats']}
        onItemClick={(id) => calls.push(`click:${id}`)}
      />,
    );
    fireEvent.click(screen.getByText('Catalog'));
    fireEvent.click(screen.getByText('More'));
    fireEvent.click(screen.getByText('First chat'));
    expect(calls).toEqual(['own', 'click:/', 'more', 'click:/chat?x']);
    const selected = document.querySelectorAll('[data-state="selected"]');
    expect(selected).toHaveLength(1);
    expect(selected[0]?.textContent).toBe('Catalog');
  });

  it('should fold a list from its heading', async () => {
    const items: SidebarEntry[] = [
      {
        kind: 'list',
        id: 'list-chats',
        label: 'Chats',
        items: [{ kind: 'item', id: 'c', label: 'Chat row' }],
      },
    ];
    render(<Sidebar expanded items={items} />);
    expect(screen.queryByText('Chat row')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Chats' }));
    expect(screen.getByText('Chat row')).toBeTruthy();
  });

  it('should take no pointer input while collapsed', () => {
    render(<Sidebar expanded={false} items={[]} />);
    const panel = document.querySelector<HTMLElement>('[data-slot="sidebar"]');
    expect(panel?.style.pointerEvents).toBe('none');
    expect(panel?.dataset.state).toBe('collapsed');
  });
});

describe('SegmentedControl', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowRight', 2, 0],
    ['ArrowLeft', 0, 2],
    ['ArrowDown', 1, 2],
    ['ArrowUp', 1, 0],
    ['Home', 2, 0],
    ['End', 0, 2],
  ])('should move the selection and the focus on %s from segment %i to %i', (key, from, to) => {
    const onSelect = vi.fn();
    render(
      <SegmentedControl
        segments={['One', 'Two', 'Three']}
        defaultSelectedIndex={from}
        onSelect={onSelect}
      />,
    );
    const radios = screen.getAllByRole('radio');
    // One Tab stop: the selected segment.
    expect(radios.map((radio) => radio.tabIndex)).toEqual(
      [0, 1, 2].map((i) => (i === from ? 0 : -1)),
    );
    radios[from]!.focus();
    fireEvent.keyDown(radios[from]!, { key });
    expect(document.activeElement).toBe(radios[to]);
    expect(radios[to]!.getAttribute('aria-checked')).toBe('true');
    expect(onSelect).toHaveBeenCalledWith(to);
  });

  it('should leave other keys to the page', () => {
    const onSelect = vi.fn();
    render(<SegmentedControl segments={['One', 'Two']} onSelect={onSelect} />);
    fireEvent.keyDown(screen.getAllByRole('radio')[0]!, { key: 'a' });
    expect(onSelect).not.toHaveBeenCalled();
  });
});
