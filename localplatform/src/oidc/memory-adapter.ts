/**
 * The identity provider's storage: one in-memory store per platform, shared by every provider the
 * platform creates, so that sign-ins survive a reset (which replaces the provider). Entries live as
 * long as the provider asks plus a minute, so that the provider itself, not the store, decides when
 * a token has expired (it applies its clock tolerance).
 */
import type { Adapter, AdapterPayload } from 'oidc-provider';

const GRACE_MS = 60_000;

interface Entry {
  payload: AdapterPayload;
  expiresAt: number;
}

export class SharedMemoryStore {
  private readonly entries = new Map<string, Entry>();
  /** Grant id -> keys of the tokens issued under it. */
  private readonly grants = new Map<string, Set<string>>();
  private readonly uids = new Map<string, string>();
  private readonly userCodes = new Map<string, string>();
  private writes = 0;

  get(key: string): AdapterPayload | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    if (entry.expiresAt <= Date.now()) {
      this.entries.delete(key);
      return undefined;
    }
    return entry.payload;
  }

  set(key: string, payload: AdapterPayload, expiresIn: number): void {
    this.sweep();
    this.entries.set(key, { payload, expiresAt: Date.now() + expiresIn * 1000 + GRACE_MS });
    if (payload.grantId) {
      const members = this.grants.get(payload.grantId) ?? new Set<string>();
      members.add(key);
      this.grants.set(payload.grantId, members);
    }
    if (payload.uid) this.uids.set(payload.uid, key);
    if (payload.userCode) this.userCodes.set(payload.userCode, key);
  }

  delete(key: string): void {
    this.entries.delete(key);
  }

  keyForUid(uid: string): string | undefined {
    return this.uids.get(uid);
  }

  keyForUserCode(userCode: string): string | undefined {
    return this.userCodes.get(userCode);
  }

  revokeGrant(grantId: string): void {
    for (const key of this.grants.get(grantId) ?? []) this.entries.delete(key);
    this.grants.delete(grantId);
  }

  /** Drops expired entries now and then, so a long demo run does not grow without end. */
  private sweep(): void {
    if (++this.writes % 256 !== 0) return;
    const now = Date.now();
    for (const [key, entry] of this.entries) if (entry.expiresAt <= now) this.entries.delete(key);
  }

  /** The adapter factory the provider configuration takes. */
  adapterFactory(): (model: string) => Adapter {
    return (model) => new SharedMemoryAdapter(model, this);
  }
}

class SharedMemoryAdapter implements Adapter {
  constructor(
    private readonly model: string,
    private readonly store: SharedMemoryStore,
  ) {}

  private key(id: string): string {
    return `${this.model}:${id}`;
  }

  async upsert(id: string, payload: AdapterPayload, expiresIn: number): Promise<void> {
    this.store.set(this.key(id), payload, expiresIn);
  }

  async find(id: string): Promise<AdapterPayload | undefined> {
    return this.store.get(this.key(id));
  }

  async findByUid(uid: string): Promise<AdapterPayload | undefined> {
    const key = this.store.keyForUid(uid);
    return key ? this.store.get(key) : undefined;
  }

  async findByUserCode(userCode: string): Promise<AdapterPayload | undefined> {
    const key = this.store.keyForUserCode(userCode);
    return key ? this.store.get(key) : undefined;
  }

  async consume(id: string): Promise<void> {
    const payload = this.store.get(this.key(id));
    if (payload) payload.consumed = Math.floor(Date.now() / 1000);
  }

  async destroy(id: string): Promise<void> {
    this.store.delete(this.key(id));
  }

  async revokeByGrantId(grantId: string): Promise<void> {
    this.store.revokeGrant(grantId);
  }
}
