/**
 * The chat sessions of a page, one per chat key, so that a chat panel drawn again (or a chat left
 * and opened again while its answer streams) takes the session it had instead of starting afresh.
 * Sessions that are not working are dropped, oldest use first, once more than `keep` are held;
 * a session that is sending or streaming is never dropped, nor the one just added.
 */
export interface CachedSession {
  readonly status: string;
}

const IDLE_STATUSES = new Set(['ready', 'error']);

export class ChatSessionCache<Entry> {
  private readonly entries = new Map<string, Entry>();

  constructor(
    private readonly sessionOf: (entry: Entry) => CachedSession,
    private readonly keep = 20,
  ) {}

  /** The entry of `key`, now counted as the most recently used; undefined when there is none. */
  take(key: string): Entry | undefined {
    const entry = this.entries.get(key);
    if (entry === undefined) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry;
  }

  /** Keeps `entry` for `key` as the most recently used, then drops idle entries beyond the limit. */
  put(key: string, entry: Entry): void {
    this.entries.delete(key);
    this.entries.set(key, entry);
    for (const [oldKey, old] of this.entries) {
      if (this.entries.size <= this.keep) return;
      if (oldKey !== key && IDLE_STATUSES.has(this.sessionOf(old).status)) {
        this.entries.delete(oldKey);
      }
    }
  }

  get size(): number {
    return this.entries.size;
  }

  has(key: string): boolean {
    return this.entries.has(key);
  }
}
