/**
 * The bridge between the page and the desktop host, held to the command table: replies of another
 * shape than the table's fail naming the command, the host's error codes reach the caller beside
 * its unchanged texts, event payloads of another shape are dropped, and the fake host the tests use
 * refuses calls the table does not allow.
 */
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHostCaller } from './bridge';
import { HOST_COMMANDS } from './commands';
import { createFakeHost, hostFailure, type FakeHandlers } from './testing/fake-host';

afterEach(() => vi.restoreAllMocks());

/** Every command of the table, called through a fake host answering with `handlers`. */
function commandsOf(handlers: FakeHandlers) {
  return createHostCaller(createFakeHost(handlers).bridge).commands(HOST_COMMANDS);
}

describe('a reply', () => {
  const path = { path: 'p' };
  it.each([
    [
      'store.get',
      { ...path, key: 'k' },
      { found: 'yes' },
      'the reply.found is string, expected boolean',
    ],
    ['store.keys', path, ['a', 7], 'the reply[1] is number, expected string'],
    ['store.entries', path, [['a']], 'the reply[0] is array, expected array'],
    ['window.inner_size', {}, { width: 10 }, 'the reply.height is undefined, expected number'],
    ['window.is_fullscreen', {}, null, 'the reply is null, expected boolean'],
    ['http.read_body', { requestId: 'r' }, { done: false, data: 7 }, 'the reply.data is number'],
    ['dialog.open', {}, 42, 'expected null or string or array'],
    ['deep_link.get_current', {}, 'zentrova://x', 'the reply is string, expected array'],
  ] as const)(
    'to %s that does not fit the table is an error naming the command',
    async (name, args, reply, where) => {
      const call = commandsOf({ [name]: () => reply });
      const failure = await call(name, args as never).catch((error: unknown) => error);
      expect(failure).toMatchObject({ name: 'HostError', command: name, code: 'invalid_reply' });
      expect((failure as Error).message).toContain(`reply to ${name}`);
      expect((failure as Error).message).toContain(where);
    },
  );

  it('that fits is handed on as it is, with fields the table does not name', async () => {
    const call = commandsOf({ 'store.get': () => ({ found: true, value: { a: [1] }, more: 1 }) });
    expect(await call('store.get', { path: 'p', key: 'k' })).toEqual({
      found: true,
      value: { a: [1] },
      more: 1,
    });
  });
});

describe('a failed command', () => {
  it.each([
    [
      'a code of the table',
      hostFailure('too_large', 'The file /a is larger than 64 MB'),
      'too_large',
    ],
    ['an unknown code', hostFailure('on_fire' as never, 'The disk is on fire'), 'failed'],
    ['no code at all', new Error('The store could not be saved'), 'failed'],
    ['a bare text', 'Порт 8877 занят или недоступен', 'failed'],
  ])('keeps the host text and carries %s as its code', async (_case, rejection, code) => {
    const fake = createFakeHost({
      'protection.unprotect': () => {
        throw rejection;
      },
    });
    const failure = await fake.host.protection.unprotect('x').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).toMatchObject({
      command: 'protection.unprotect',
      code,
      message: rejection instanceof Error ? rejection.message : rejection,
    });
  });

  it('that was cancelled is an abort', async () => {
    const fake = createFakeHost({
      'http.fetch': () => {
        throw hostFailure('cancelled', 'Request cancelled');
      },
    });
    await expect(fake.host.http!.start({ url: 'https://a.test/' })).rejects.toMatchObject({
      name: 'AbortError',
      code: 'cancelled',
      message: 'Request cancelled',
    });
  });
});

describe('an event', () => {
  it('whose payload does not fit the table is dropped with a warning', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const fake = createFakeHost();
    const sizes: unknown[] = [];
    fake.host.window.onResized((size) => sizes.push(size));
    fake.emit('window-resized', { width: 1, height: 2, label: 'main' });
    fake.emit('window-resized', { width: '1', height: 2 });
    fake.emit('window-resized', 'big');
    expect(sizes).toEqual([{ width: 1, height: 2, label: 'main' }]);
    expect(warn).toHaveBeenCalledTimes(2);
    expect(warn.mock.calls[0]![0]).toContain('window-resized');
  });
});

describe('the fake host', () => {
  it('refuses what the host would: a command the table does not hold, arguments of another shape', async () => {
    const fake = createFakeHost({ 'store.get': () => ({ found: false }) });
    await expect(fake.bridge.invoke('store.explode', {})).rejects.toMatchObject({
      code: 'not_found',
    });
    await expect(fake.bridge.invoke('store.get', { path: 'p' })).rejects.toMatchObject({
      code: 'invalid_args',
      message: expect.stringContaining('the arguments.key'),
    });
    await expect(
      fake.bridge.invoke('store.get', { path: 'p', key: 'k', mode: 'fast' }),
    ).rejects.toMatchObject({ code: 'invalid_args', message: expect.stringContaining('mode') });
    await expect(fake.bridge.invoke('store.get', { path: 'p', key: 'k' })).resolves.toEqual({
      found: false,
    });
  });
});
