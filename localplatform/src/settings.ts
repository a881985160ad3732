/**
 * Run-time settings of the local platform. They come from the command line (`main.ts`) or, in tests,
 * from the options of `startPlatform` and the body of the reset endpoint; nothing is read from the
 * environment.
 */
import { z } from 'zod';

export interface PlatformSettings {
  /** Lifetime of access tokens, in seconds. */
  accessTokenTtl: number;
  /** Lifetime of refresh tokens, in seconds (each rotation issues a new one with this lifetime). */
  refreshTokenTtl: number;
  /** Lifetime of ID tokens, in seconds. */
  idTokenTtl: number;
  /** Seconds of clock skew the identity provider forgives when it checks a token's expiry. */
  clockTolerance: number;
  /**
   * Pace of everything that takes time on the platform (agents launching, demo agents streaming):
   * 1 is the pace a person watches; larger is faster (tests use large values).
   */
  speed: number;
}

export const DEFAULT_SETTINGS: PlatformSettings = {
  accessTokenTtl: 600,
  refreshTokenTtl: 14 * 24 * 3600,
  idTokenTtl: 3600,
  clockTolerance: 5,
  speed: 1,
};

const seconds = z
  .number()
  .int()
  .min(1)
  .max(366 * 24 * 3600);

/** Partial settings as a test may send them to the reset endpoint. */
export const settingsPatchSchema = z
  .object({
    accessTokenTtl: seconds,
    refreshTokenTtl: seconds,
    idTokenTtl: seconds,
    clockTolerance: z.number().int().min(0).max(3600),
    speed: z.number().positive().max(10000),
  })
  .partial()
  .strict();

export type SettingsPatch = z.infer<typeof settingsPatchSchema>;

export function mergeSettings(base: PlatformSettings, patch: SettingsPatch = {}): PlatformSettings {
  return { ...base, ...patch };
}
