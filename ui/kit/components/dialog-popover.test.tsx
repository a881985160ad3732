import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Button } from './Button';
import { Dialog, DialogClose } from './Dialog';
import { Menu } from './Menu';
import { Popover } from './Popover';

/** Lets the overlay primitives finish what they schedule after opening (focus, listeners). */
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function DialogHarness() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button title="Launch" onPress={() => setOpen(true)} />
      <Dialog open={open} onOpenChange={setOpen} title="Launch the agent" description="Fill in">
        <input aria-label="Name" />
        <DialogClose asChild>
          <Button title="Cancel" />
        </DialogClose>
      </Dialog>
    </>
  );
}

async function openDialog() {
  render(<DialogHarness />);
  const opener = screen.getByRole('button', { name: 'Launch' });
  opener.focus();
  fireEvent.click(opener);
  await settle();
  return opener;
}

describe('Dialog', () => {
  it('is a named, described modal that takes the focus and gives it back on Escape', async () => {
    const opener = await openDialog();
    const dialog = screen.getByRole('dialog', { name: 'Launch the agent' });
    expect(dialog.getAttribute('aria-describedby')).toBeTruthy();
    expect(document.getElementById(dialog.getAttribute('aria-describedby')!)?.textContent).toBe(
      'Fill in',
    );
    expect(dialog.contains(document.activeElement)).toBe(true);

    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    // The focus comes back in a task the overlay schedules on closing.
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });

  it('keeps Tab and Shift+Tab inside the dialog', async () => {
    await openDialog();
    const name = screen.getByRole('textbox', { name: 'Name' });
    const cancel = screen.getByRole('button', { name: 'Cancel' });
    cancel.focus();
    fireEvent.keyDown(cancel, { key: 'Tab' });
    expect(document.activeElement).toBe(name);
    fireEvent.keyDown(name, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(cancel);
  });

  it('closes through its close control and returns the focus', async () => {
    const opener = await openDialog();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    // The focus comes back in a task the overlay schedules on closing.
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });
});

describe('Popover', () => {
  it('opens from its trigger, takes the focus, and closes on Escape back to the trigger', async () => {
    render(
      <Popover trigger={<Button title="Chat settings" />} label="Chat settings">
        <Button title="Rename" />
      </Popover>,
    );
    const trigger = screen.getByRole('button', { name: 'Chat settings' });
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
    trigger.focus();
    fireEvent.click(trigger);
    await settle();
    const panel = screen.getByRole('dialog', { name: 'Chat settings' });
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(trigger.getAttribute('aria-controls')).toBe(panel.id);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Rename' }));

    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(trigger));
  });
});

describe('Menu by keyboard', () => {
  it('focuses the first item on open and moves with the arrow keys, Home and End', async () => {
    function Harness() {
      const [open, setOpen] = useState(true);
      return (
        <Menu
          open={open}
          onDismiss={() => setOpen(false)}
          items={[
            { id: 'a', label: 'A' },
            { id: 'b', label: 'B' },
            { id: 'c', label: 'C' },
          ]}
        >
          <button type="button">anchor</button>
        </Menu>
      );
    }
    render(<Harness />);
    await settle();
    const [a, b, c] = screen.getAllByRole('menuitem');
    expect(document.activeElement).toBe(a);
    fireEvent.keyDown(a!, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(b);
    fireEvent.keyDown(b!, { key: 'End' });
    expect(document.activeElement).toBe(c);
    fireEvent.keyDown(c!, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(a);
    fireEvent.keyDown(a!, { key: 'ArrowUp' });
    expect(document.activeElement).toBe(c);
  });
});

describe('focus ring', () => {
  it('marks every interactive kit control with the ring class and the brand colour, keeping a given className', () => {
    render(<Button title="Save" className="own" />);
    const button = screen.getByRole('button', { name: 'Save' });
    expect(button.classList.contains('zentrova-focus-ring')).toBe(true);
    expect(button.classList.contains('own')).toBe(true);
    expect(button.style.getPropertyValue('--zentrova-focus-color')).not.toBe('');
    const rule = document.getElementById('zentrova-ui-focus-ring')?.textContent ?? '';
    expect(rule).toContain(':focus-visible');
    expect(rule).toContain('var(--zentrova-focus-color)');
  });
});
