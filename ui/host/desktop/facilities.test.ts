import { afterEach, describe, expect, it, vi } from 'vitest';
import { browserHost, createFakeHost } from '../testing/fake-host';

afterEach(() => {
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

describe('in a plain browser', () => {
  it('pickers return nothing, questions answer no, reads give nothing, no host call is made', async () => {
    const { dialog, deepLinks, app, window: win, opener } = browserHost();
    const { openFiles, openFile, saveFile, message, ask, confirm } = dialog;
    const { innerSize, isFullscreen, isMaximized, scaleFactor, setSize, onResized } = win;
    expect(await openFiles()).toEqual([]);
    expect(await openFile()).toBeNull();
    expect(await saveFile()).toBeNull();
    await expect(message('x')).resolves.toBeUndefined();
    expect(await ask('x')).toBe(false);
    expect(await confirm('x')).toBe(false);
    expect(await deepLinks.current()).toEqual([]);
    expect(await app.osInfo()).toBeNull();
    expect(await app.info()).toBeNull();
    expect(await isFullscreen()).toBe(false);
    expect(await isMaximized()).toBe(false);
    expect(await scaleFactor()).toBeGreaterThan(0);
    expect((await innerSize()).width).toBeGreaterThan(0);
    await expect(setSize(800, 600)).resolves.toBeUndefined();
    await expect(opener.openPath('/tmp/a.txt')).resolves.toBeUndefined();
    await expect(opener.revealItem('/tmp/a.txt')).resolves.toBeUndefined();
    expect(onResized(() => {})).toBeTypeOf('function');
  });

  it('opens URLs in a new tab without opener', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await browserHost().opener.openUrl('https://example.test/');
    expect(open).toHaveBeenCalledWith('https://example.test/', '_blank', 'noopener,noreferrer');
  });
});

describe('inside the desktop host', () => {
  it('dialogs send their options and map the answers', async () => {
    const host = createFakeHost({
      'dialog.open': (a) => (a.multiple ? ['/a', '/b'] : '/a'),
      'dialog.save': () => null,
      'dialog.ask': () => true,
      'dialog.confirm': () => false,
      'dialog.message': () => null,
    });
    const { openFiles, openFile, saveFile, ask, confirm, message } = host.host.dialog;
    const filters = [{ name: 'Images', extensions: ['png'] }];
    expect(await openFiles({ filters })).toEqual(['/a', '/b']);
    expect(await openFile({ title: 'One' })).toBe('/a');
    expect(await saveFile({ defaultPath: '/tmp/x' })).toBeNull();
    expect(await ask('Delete?', { kind: 'warning', okLabel: 'Delete', cancelLabel: 'Keep' })).toBe(
      true,
    );
    expect(await confirm('Sure?')).toBe(false);
    await message('Done', { title: 'T' });
    expect(host.calls[0]).toEqual({ cmd: 'dialog.open', args: { filters, multiple: true } });
    expect(host.calls[3]).toEqual({
      cmd: 'dialog.ask',
      args: { message: 'Delete?', kind: 'warning', okLabel: 'Delete', cancelLabel: 'Keep' },
    });
  });

  it('window queries and actions reach the host; resized events arrive', async () => {
    const host = createFakeHost({
      'window.is_fullscreen': () => true,
      'window.inner_size': () => ({ width: 2000, height: 1280 }),
      'window.set_size': () => null,
      'window.set_fullscreen': () => null,
    });
    const { isFullscreen, innerSize, setSize, setFullscreen, onResized } = host.host.window;
    expect(await isFullscreen()).toBe(true);
    expect(await innerSize()).toEqual({ width: 2000, height: 1280 });
    await setSize(1100, 700);
    await setFullscreen(false);
    expect(host.calls.slice(2)).toEqual([
      { cmd: 'window.set_size', args: { width: 1100, height: 700 } },
      { cmd: 'window.set_fullscreen', args: { fullscreen: false } },
    ]);
    const sizes: unknown[] = [];
    const stop = onResized((size) => sizes.push(size));
    host.emit('window-resized', { width: 10, height: 20 });
    stop();
    host.emit('window-resized', { width: 30, height: 40 });
    expect(sizes).toEqual([{ width: 10, height: 20 }]);
  });

  it('a primary press inside a drag region starts dragging the window, nothing else does', async () => {
    const host = createFakeHost({ 'window.start_dragging': () => null });
    document.body.innerHTML = `
      <div data-desktop-drag-region="true"><span id="inside">title</span></div>
      <div data-desktop-drag-region="false" id="off"></div>
      <button id="outside">search</button>`;
    const remove = host.host.window.installDragRegions();
    const press = (id: string, button = 0) =>
      document
        .getElementById(id)!
        .dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button }));
    press('inside', 2);
    press('off');
    press('outside');
    expect(host.calls).toHaveLength(0);
    press('inside');
    expect(host.calls.map((c) => c.cmd)).toEqual(['window.start_dragging']);
    remove();
    press('inside');
    expect(host.calls).toHaveLength(1);
  });

  it('opener, system facts, deep links and the loopback receiver use their commands', async () => {
    const host = createFakeHost({
      'opener.open_url': () => null,
      'opener.open_path': () => null,
      'os.info': () => ({
        platform: 'linux',
        type: 'linux',
        family: 'unix',
        version: '12',
        arch: 'x86_64',
        locale: 'ru-RU',
        exeExtension: '',
      }),
      'app.info': () => ({
        name: 'Zentrova',
        version: '0.1.0',
        identifier: 'com.miravel.zentrova',
      }),
      'deep_link.get_current': () => ['zentrova://oauth?code=1'],
      oauth_begin_loopback: () => null,
    });
    const { opener, app, deepLinks, loopback } = host.host;
    await opener.openUrl('mailto:a@b.test');
    await opener.openPath('/home/u/a.pdf');
    expect((await app.osInfo())?.locale).toBe('ru-RU');
    expect((await app.info())?.identifier).toBe('com.miravel.zentrova');
    expect(await deepLinks.current()).toEqual(['zentrova://oauth?code=1']);
    await loopback.begin('http://localhost:8877/callback', 's1');
    expect(host.calls.at(-1)).toEqual({
      cmd: 'oauth_begin_loopback',
      args: { redirectUri: 'http://localhost:8877/callback', state: 's1' },
    });
    const seen: string[] = [];
    deepLinks.onNew((urls) => seen.push(...urls));
    loopback.onCallback((url) => seen.push(url));
    loopback.onError((text) => seen.push(text));
    host.emit('deep-link://new-url', ['zentrova://x']);
    host.emit('oauth-loopback-callback', 'http://localhost:8877/callback?code=1');
    host.emit('oauth-loopback-error', 'Время ожидания входа истекло (10 мин)');
    expect(seen).toEqual([
      'zentrova://x',
      'http://localhost:8877/callback?code=1',
      'Время ожидания входа истекло (10 мин)',
    ]);
  });
});

describe('askConfirmation', () => {
  const request = {
    title: 'Delete chat?',
    message: 'Cannot be undone.',
    okLabel: 'Delete',
    cancelLabel: 'Cancel',
  };

  it('asks the native dialog inside the host, with the warning kind for a destructive action', async () => {
    const host = createFakeHost({ 'dialog.confirm': () => true });
    expect(await host.host.dialog.askConfirmation({ ...request, destructive: true })).toBe(true);
    expect(host.calls[0]).toEqual({
      cmd: 'dialog.confirm',
      args: {
        message: 'Cannot be undone.',
        title: 'Delete chat?',
        okLabel: 'Delete',
        cancelLabel: 'Cancel',
        kind: 'warning',
      },
    });
  });

  it("asks with the browser's confirmation outside the host", async () => {
    const browserConfirm = vi.fn(() => true);
    vi.stubGlobal('confirm', browserConfirm);
    try {
      expect(await browserHost().dialog.askConfirmation(request)).toBe(true);
      expect(browserConfirm).toHaveBeenCalledWith('Delete chat?\n\nCannot be undone.');
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
