import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Menu, ThemeProvider } from '../../kit';
import { ModalFrame } from './ModalFrame';

/** Lets the overlay primitives finish what they schedule after opening (focus, listeners). */
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function Harness() {
  const [open, setOpen] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  return (
    <ThemeProvider preference="light">
      <button onClick={() => setOpen(true)}>open</button>
      <ModalFrame open={open} onClose={() => setOpen(false)} label="Details" testId="frame">
        <button>first</button>
        <Menu
          open={menuOpen}
          onDismiss={() => setMenuOpen(false)}
          items={[{ id: 'secret', label: 'secret' }]}
        >
          <button onClick={() => setMenuOpen(true)}>last</button>
        </Menu>
      </ModalFrame>
    </ThemeProvider>
  );
}

async function openFrame() {
  render(<Harness />);
  const opener = screen.getByText('open');
  opener.focus();
  fireEvent.click(opener);
  await settle();
  return opener;
}

describe('ModalFrame', () => {
  it.each([
    ['Escape', () => fireEvent.keyDown(document.activeElement!, { key: 'Escape' })],
    [
      'a press on the backdrop',
      () => {
        const overlay = document.querySelector('[data-slot="modal-frame-overlay"]')!;
        fireEvent.pointerDown(overlay);
        fireEvent.click(overlay);
      },
    ],
    ["the mouse's back button", () => fireEvent.mouseUp(document, { button: 3 })],
  ])('should close on %s and give the focus back', async (_case, close) => {
    const opener = await openFrame();
    const frame = screen.getByRole('dialog', { name: 'Details' });
    expect(frame.contains(document.activeElement)).toBe(true);
    // A press inside the panel does not close it.
    fireEvent.pointerDown(screen.getByText('first'));
    expect(screen.queryByTestId('frame')).not.toBeNull();
    close();
    await settle();
    expect(screen.queryByTestId('frame')).toBeNull();
    // The overlay gives the focus back in a task it schedules on closing, which a loaded machine
    // can run after the one the test waited for.
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });

  it('should leave Escape to a menu open inside it', async () => {
    await openFrame();
    fireEvent.click(screen.getByText('last'));
    await settle();
    expect(screen.getByRole('menuitem', { name: 'secret' })).toBeTruthy();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('menuitem')).toBeNull();
    expect(screen.queryByTestId('frame')).not.toBeNull();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await settle();
    expect(screen.queryByTestId('frame')).toBeNull();
  });

  it('should keep Tab inside the panel', async () => {
    await openFrame();
    screen.getByText('last').focus();
    fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByText('first'));
    fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(screen.getByText('last'));
  });
});
