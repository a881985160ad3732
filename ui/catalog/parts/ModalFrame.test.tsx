import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { ThemeProvider } from '../../kit';
import { ModalFrame } from './ModalFrame';

function Harness() {
  const [open, setOpen] = useState(false);
  return (
    <ThemeProvider preference="light">
      <button onClick={() => setOpen(true)}>open</button>
      <ModalFrame open={open} onClose={() => setOpen(false)} label="Details" testId="frame">
        <button>first</button>
        <button>last</button>
      </ModalFrame>
    </ThemeProvider>
  );
}

describe('ModalFrame', () => {
  it.each([
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
    [
      'a press on the backdrop',
      () => fireEvent.mouseDown(screen.getByTestId('frame').parentElement!),
    ],
  ])('should close on %s and give the focus back', (_case, close) => {
    render(<Harness />);
    const opener = screen.getByText('open');
    opener.focus();
    fireEvent.click(opener);
    const frame = screen.getByRole('dialog', { name: 'Details' });
    expect(document.activeElement).toBe(frame);
    // A press inside the panel does not close it.
    fireEvent.mouseDown(screen.getByText('first'));
    expect(screen.queryByTestId('frame')).not.toBeNull();
    close();
    expect(screen.queryByTestId('frame')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('should leave Escape to a menu open inside it', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('open'));
    const menu = document.createElement('div');
    menu.dataset.slot = 'menu';
    menu.dataset.state = 'open';
    document.body.append(menu);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByTestId('frame')).not.toBeNull();
    menu.remove();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByTestId('frame')).toBeNull();
  });

  it('should keep Tab inside the panel', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('open'));
    screen.getByText('last').focus();
    fireEvent.keyDown(document, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByText('first'));
    fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(screen.getByText('last'));
  });
});
