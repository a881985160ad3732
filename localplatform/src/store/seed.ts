/**
 * Reading the seed file and turning its relative moments into dates, so that the data looks the
 * same whatever day the platform starts on.
 */
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { seedSchema, type Seed, type SeedMoment } from './seed-schema';

export const DEFAULT_SEED_PATH = fileURLToPath(
  new URL('../../seed/platform.json', import.meta.url),
);

export function loadSeed(path: string = DEFAULT_SEED_PATH): Seed {
  let raw: unknown;
  try {
    raw = JSON.parse(readFileSync(path, 'utf8'));
  } catch (error) {
    throw new Error(`Cannot read the seed file ${path}: ${(error as Error).message}`);
  }
  const parsed = seedSchema.safeParse(raw);
  if (!parsed.success) {
    const issue = parsed.error.issues[0]!;
    throw new Error(
      `The seed file ${path} is invalid at ${issue.path.join('.')}: ${issue.message}`,
    );
  }
  return parsed.data;
}

const MINUTE = 60_000;
const DAY = 24 * 60 * MINUTE;

/**
 * The moment in local time (the platform and the app run on the same machine, and the app groups
 * chats by local day). Each moment stays inside its group: "today" never slips into yesterday,
 * "earlier this year" never before the first of January nor into yesterday.
 */
export function resolveMoment(moment: SeedMoment, now: Date): Date {
  const startOfToday = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  switch (moment.day) {
    case 'today': {
      const elapsed = now.getTime() - startOfToday.getTime();
      const half = elapsed / 2;
      const wanted = moment.minutesAgo * MINUTE;
      if (wanted <= half) return new Date(now.getTime() - wanted);
      // Moments further back than half of today so far are squeezed into its first half, keeping
      // their order (the older, the nearer to midnight), so shortly after midnight they neither
      // slip into yesterday nor pile up on one instant.
      return new Date(now.getTime() - (elapsed - (half * half) / wanted));
    }
    case 'yesterday':
      return new Date(startOfToday.getTime() - DAY + moment.hour * 60 * MINUTE);
    case 'thisYear': {
      const startOfYear = new Date(now.getFullYear(), 0, 1, 9, 0);
      const wanted = new Date(startOfToday.getTime() - moment.daysAgo * DAY + 11 * 60 * MINUTE);
      return wanted < startOfYear ? startOfYear : wanted;
    }
    case 'lastYear':
      return new Date(now.getFullYear() - 1, moment.month - 1, moment.date, 14, 30);
  }
}
