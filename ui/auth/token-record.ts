/**
 * The token record: the signed-in user's token set, held in memory and saved through the token
 * persistence (protected in the app store inside the desktop host, the page's memory outside).
 * It answers what the set allows now (signed in, expiring soon, a refresh token to renew with)
 * and knows which session it belongs to: its generation changes whenever the set is replaced from
 * outside a refresh, so that a refresh begun before can tell its answer concerns a gone session.
 */
import type { StoredRecord, TokenPersistence } from './persistence';

export interface TokenData {
  accessToken: string;
  refreshToken?: string;
  idToken?: string;
  /** Expiry of the access token, whole seconds since the epoch. */
  expiresAt?: number;
  tokenType?: string;
  scope?: string;
  profile?: Record<string, unknown>;
}

const nowSeconds = () => Math.floor(Date.now() / 1000);

const nonEmptyString = (value: unknown): value is string =>
  typeof value === 'string' && value !== '';

/**
 * Reads a stored record (camel-case) or a raw token response (snake-case) into `TokenData`;
 * null when it carries neither an access token nor a refresh token.
 */
export function normalizeLoadedAuth(stored: unknown): TokenData | null {
  if (stored === null || typeof stored !== 'object') return null;
  const record = stored as Record<string, unknown>;
  const pick = (camel: string, snake: string) => record[camel] ?? record[snake];
  const accessToken = pick('accessToken', 'access_token');
  const refreshToken = pick('refreshToken', 'refresh_token');
  const idToken = pick('idToken', 'id_token');
  const rawExpiry = pick('expiresAt', 'expires_at');
  const tokenType = pick('tokenType', 'token_type');
  const scope = record.scope;
  const profile = record.profile;

  let expiresAt: number | undefined;
  if (typeof rawExpiry === 'number' && !Number.isNaN(rawExpiry)) expiresAt = rawExpiry;
  else if (typeof rawExpiry === 'string' && rawExpiry !== '') {
    const converted = Number(rawExpiry);
    if (!Number.isNaN(converted)) expiresAt = converted;
  }

  if (!nonEmptyString(accessToken) && !nonEmptyString(refreshToken)) return null;

  const data: TokenData = { accessToken: nonEmptyString(accessToken) ? accessToken : '' };
  if (nonEmptyString(refreshToken)) data.refreshToken = refreshToken;
  if (typeof idToken === 'string') data.idToken = idToken;
  if (expiresAt !== undefined) data.expiresAt = expiresAt;
  if (typeof tokenType === 'string') data.tokenType = tokenType;
  if (typeof scope === 'string') data.scope = scope;
  if (profile !== undefined) data.profile = profile as Record<string, unknown>;
  return data;
}

/** The stored form: exactly the seven members, absent optional ones left out. */
function toStoredRecord(data: TokenData): StoredRecord {
  const record: StoredRecord = { accessToken: data.accessToken };
  for (const key of [
    'refreshToken',
    'idToken',
    'expiresAt',
    'tokenType',
    'scope',
    'profile',
  ] as const) {
    if (data[key] !== undefined) record[key] = data[key];
  }
  return record;
}

/** A copy for callers, so that nothing outside changes the held set. */
export function copyTokenData(data: TokenData): TokenData {
  return { ...data, ...(data.profile ? { profile: { ...data.profile } } : {}) };
}

/** The set without its members that are undefined (a token response leaves some out). */
export function withoutUndefined(data: TokenData): TokenData {
  for (const key of Object.keys(data) as (keyof TokenData)[])
    if (data[key] === undefined) delete data[key];
  return data;
}

export class TokenRecord {
  private data: TokenData | null = null;
  private sessionGeneration = 0;

  constructor(private readonly persistence: TokenPersistence) {}

  /** The held set itself (compared by identity to see whether it changed meanwhile). */
  get current(): TokenData | null {
    return this.data;
  }

  /** Which session the set belongs to; see `replace`. */
  get generation(): number {
    return this.sessionGeneration;
  }

  /** Takes the set of the same session (a refresh's answer, a session ended by the provider). */
  set(data: TokenData | null): void {
    this.data = data;
  }

  /** Takes the set of another session (sign-in, sign-out): a refresh begun before drops its answer. */
  replace(data: TokenData | null): void {
    this.sessionGeneration++;
    this.data = data;
  }

  /** Saves the held set; none deletes the stored record. */
  async save(): Promise<void> {
    await this.persistence.save(this.data ? toStoredRecord(this.data) : null);
  }

  /**
   * Takes the stored record; whether a set is held afterwards. When the set changed in memory
   * while the store was read (a refresh, a sign-in, a sign-out), the memory is newer: taking the
   * record read would bring back a refresh token the provider has already rotated, and presenting
   * it again revokes the whole grant.
   */
  async load(): Promise<boolean> {
    const before = this.data;
    const loaded = normalizeLoadedAuth(await this.persistence.load());
    if (this.data !== before) return this.data !== null;
    if (!loaded) return false;
    this.data = loaded;
    return true;
  }

  isAuthenticated(): boolean {
    const data = this.data;
    if (!data || !nonEmptyString(data.accessToken)) return false;
    if (data.expiresAt) return data.expiresAt - nowSeconds() > 0;
    return true;
  }

  /** Whether the access token expires within `marginSeconds` (never, without an expiry). */
  isExpiringSoon(marginSeconds: number): boolean {
    const expiresAt = this.data?.expiresAt;
    if (!expiresAt) return false;
    return expiresAt - nowSeconds() <= marginSeconds;
  }

  /** Seconds until the access token expires; undefined without an expiry or a set. */
  secondsLeft(): number | undefined {
    const expiresAt = this.data?.expiresAt;
    return expiresAt ? expiresAt - nowSeconds() : undefined;
  }

  hasRefreshToken(): boolean {
    return nonEmptyString(this.data?.refreshToken);
  }

  accessToken(): string | null {
    return this.data?.accessToken ?? null;
  }

  copy(): TokenData | null {
    return this.data ? copyTokenData(this.data) : null;
  }

  profile(): Record<string, unknown> | null {
    return this.data?.profile ? { ...this.data.profile } : null;
  }
}
