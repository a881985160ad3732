/**
 * The refresh scheduler: when the token set is renewed. A refresh runs ahead of the access
 * token's expiry, one at a time (callers arriving while one runs share its result), again 15 s
 * after a transient failure, and on a caller's demand when the token is about to expire. What a
 * refresh does is the service's (`perform`); this decides only when.
 */
import type { TokenData, TokenRecord } from './token-record';

/** The access token is renewed this long before it expires. */
export const REFRESH_LEAD_SECONDS = 60;
/** A caller asks for a renewal when the access token has less than this left. */
export const CALLER_MARGIN_SECONDS = 120;
/** The waits before a caller's renewal attempts. */
export const VALIDATION_DELAYS_MS = [0, 500, 2000] as const;
/** A refresh that failed without a word from the provider on the grant is tried again after this. */
export const REFRESH_RETRY_MS = 15_000;
export const NO_REFRESH_TOKEN_MESSAGE = 'No refresh token. Please sign in again.';

/** setTimeout fires at once for delays beyond 2^31-1 ms; longer waits are taken in steps. */
const MAX_TIMER_MS = 2_147_483_647;

export class RefreshScheduler {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private flight: Promise<TokenData> | null = null;

  constructor(
    private readonly tokens: TokenRecord,
    private readonly perform: () => Promise<TokenData>,
  ) {}

  /** The refresh running now, if any. */
  get inFlight(): Promise<TokenData> | null {
    return this.flight;
  }

  /** One refresh at a time: callers arriving while one runs share its result. */
  refresh(): Promise<TokenData> {
    if (this.flight) return this.flight;
    if (!this.tokens.hasRefreshToken()) return Promise.reject(new Error(NO_REFRESH_TOKEN_MESSAGE));
    const flight = this.perform();
    this.flight = flight;
    const clear = () => {
      if (this.flight === flight) this.flight = null;
    };
    flight.then(clear, clear);
    return flight;
  }

  /** Plans the next refresh ahead of the access token's expiry (at once when that is near). */
  schedule(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const secondsLeft = this.tokens.secondsLeft();
    if (secondsLeft === undefined || !this.tokens.hasRefreshToken()) return;
    const delay = Math.max((secondsLeft - REFRESH_LEAD_SECONDS) * 1000, 0);
    if (delay === 0) {
      this.refresh().catch(() => {});
      return;
    }
    if (delay > MAX_TIMER_MS) {
      this.timer = setTimeout(() => this.schedule(), MAX_TIMER_MS);
      return;
    }
    this.timer = setTimeout(() => {
      this.timer = null;
      this.refresh().catch(() => {});
    }, delay);
  }

  /** Tries again after `REFRESH_RETRY_MS` (the grant may still be good). */
  retryLater(): void {
    if (!this.tokens.hasRefreshToken()) return;
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      if (this.tokens.hasRefreshToken()) this.refresh().catch(() => {});
    }, REFRESH_RETRY_MS);
  }

  /** A refresh succeeded: no retry is due any more. */
  succeeded(): void {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }

  /** Forgets the planned refreshes and the one running (its answer concerns a gone session). */
  stop(): void {
    this.cancelTimers();
    this.flight = null;
  }

  cancelTimers(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.timer = null;
    this.retryTimer = null;
  }

  /**
   * Whether a valid access token is at hand for a caller: renewed first when it expires within
   * `CALLER_MARGIN_SECONDS`, with up to three attempts (`VALIDATION_DELAYS_MS`) while a refresh
   * token remains.
   */
  async ensureValid(): Promise<boolean> {
    const tokens = this.tokens;
    const needsRefresh =
      tokens.hasRefreshToken() &&
      tokens.isAuthenticated() &&
      tokens.isExpiringSoon(CALLER_MARGIN_SECONDS);
    if (tokens.isAuthenticated() && !needsRefresh) return true;
    if (!tokens.hasRefreshToken()) return false;
    for (const delay of VALIDATION_DELAYS_MS) {
      if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
      try {
        await this.refresh();
      } catch {
        // Judged by the state below.
      }
      if (tokens.isAuthenticated()) return true;
      if (!tokens.hasRefreshToken()) return false;
    }
    return false;
  }
}
