import { describe, expect, it } from 'vitest';
import { ChatSessionCache } from './sessionCache';

interface Entry {
  status: string;
}

function filled(statuses: string[], keep: number): ChatSessionCache<Entry> {
  const cache = new ChatSessionCache<Entry>((entry) => entry, keep);
  statuses.forEach((status, index) => cache.put(`chat-${index}`, { status }));
  return cache;
}

describe('chat session cache', () => {
  it('keeps up to the limit and then drops the least recently used idle sessions', () => {
    const cache = filled(['ready', 'ready', 'ready'], 3);
    expect(cache.size).toBe(3);
    cache.take('chat-0'); // used again: now the newest
    cache.put('chat-3', { status: 'ready' });
    expect(cache.size).toBe(3);
    expect(['chat-0', 'chat-1', 'chat-2', 'chat-3'].filter((key) => cache.has(key))).toEqual([
      'chat-0',
      'chat-2',
      'chat-3',
    ]);
  });

  it('never drops a session that is sending or streaming, nor the newest, even beyond the limit', () => {
    const cache = filled(['streaming', 'submitted', 'error', 'ready'], 2);
    expect(['chat-0', 'chat-1', 'chat-2', 'chat-3'].filter((key) => cache.has(key))).toEqual([
      'chat-0',
      'chat-1',
      'chat-3',
    ]);
    expect(cache.take('chat-0')?.status).toBe('streaming');
    expect(cache.take('chat-9')).toBeUndefined();
  });
});
