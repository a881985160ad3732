import { describe, expect, it } from 'vitest';
import { CHAT_DRAFTS_KEY, createChatDraftStore } from './drafts';
import type { ChatStoreBacking } from './localChatStore';

/** An app store whose writes land only when released, as a busy bridge answers late. */
function slowBacking(failingWrites = 0) {
  const items = new Map<string, string>();
  const pending: (() => void)[] = [];
  let failures = failingWrites;
  const backing: ChatStoreBacking = {
    getItem: async (key) => items.get(key) ?? null,
    setItem: (key, value) =>
      new Promise<void>((done, fail) => {
        const failing = failures-- > 0;
        pending.push(() => {
          if (failing) return fail(new Error('disk full'));
          items.set(key, value);
          done();
        });
      }),
  } as ChatStoreBacking;
  const releaseWrites = async () => {
    for (let turn = 0; turn < 20; turn++) {
      await new Promise((settle) => setTimeout(settle, 0));
      pending.splice(0).forEach((land) => land());
    }
  };
  return { backing, releaseWrites };
}

describe('chat drafts', () => {
  it('reads a draft that is still being saved when its chat is opened again', async () => {
    const { backing, releaseWrites } = slowBacking();
    const drafts = createChatDraftStore(backing);
    void drafts.save('chat-1', { text: 'half a thought', attachments: [] });
    const loaded = drafts.load('chat-1');
    await releaseWrites();
    expect((await loaded)?.text).toBe('half a thought');
  });

  it('keeps both drafts when two chats save one after the other', async () => {
    const { backing, releaseWrites } = slowBacking();
    const drafts = createChatDraftStore(backing);
    void drafts.save('chat-1', { text: 'first', attachments: [] });
    void drafts.save('chat-2', { text: 'second', attachments: [] });
    const first = drafts.load('chat-1');
    const second = drafts.load('chat-2');
    await releaseWrites();
    expect((await first)?.text).toBe('first');
    expect((await second)?.text).toBe('second');
  });

  it('saves the drafts queued behind a failed save, and still reads after it', async () => {
    const { backing, releaseWrites } = slowBacking(1);
    const drafts = createChatDraftStore(backing);
    const failed = drafts.save('chat-1', { text: 'lost', attachments: [] });
    const lost = drafts.load('chat-1');
    const queued = drafts.save('chat-2', { text: 'kept', attachments: [] });
    const kept = drafts.load('chat-2');
    await releaseWrites();
    await expect(failed).rejects.toThrow('disk full');
    await expect(queued).resolves.toBeUndefined();
    expect(await lost).toBeUndefined();
    expect((await kept)?.text).toBe('kept');
  });

  it('keeps a draft of files alone, and writes only when a chat had a draft to remove', async () => {
    const items = new Map<string, string>();
    const writes: string[] = [];
    const backing = {
      getItem: async (key: string) => items.get(key) ?? null,
      setItem: async (key: string, value: string) => {
        writes.push(value);
        items.set(key, value);
      },
    } as ChatStoreBacking;
    const drafts = createChatDraftStore(backing);
    const file = { localPath: '/home/anna/report.pdf', name: 'report.pdf', kind: 'file' as const };
    await drafts.save('chat-1', { text: '', attachments: [file] });
    expect(await drafts.load('chat-1')).toEqual({ text: '', attachments: [file] });

    await drafts.save('chat-2', { text: '', attachments: [] });
    expect(writes).toHaveLength(1);
    await drafts.save('chat-1', { text: '', attachments: [] });
    expect(await drafts.load('chat-1')).toBeUndefined();
    expect(JSON.parse(items.get(CHAT_DRAFTS_KEY)!)).toEqual({});
  });

  // The value comes from a file on disk that another version or a hand may have written.
  it.each([
    ['not JSON', '{"chat-1":'],
    ['null', 'null'],
    ['a list', '[{"text":"old"}]'],
    ['a text', '"old"'],
    ['a text for the chat', '{"chat-1":"old"}'],
    ['an entry without text', '{"chat-1":{"attachments":[]}}'],
    ['an entry whose text is a number', '{"chat-1":{"text":7}}'],
    ['an entry that is null', '{"chat-1":null}'],
  ])('reads no draft from a store holding %s, and saves over it', async (_case, stored) => {
    const items = new Map([[CHAT_DRAFTS_KEY, stored]]);
    const backing = {
      getItem: async (key: string) => items.get(key) ?? null,
      setItem: async (key: string, value: string) => void items.set(key, value),
    } as ChatStoreBacking;
    const drafts = createChatDraftStore(backing);
    expect(await drafts.load('chat-1')).toBeUndefined();
    await drafts.save('chat-1', { text: 'new', attachments: [] });
    expect(await drafts.load('chat-1')).toEqual({ text: 'new', attachments: [] });
  });
});
