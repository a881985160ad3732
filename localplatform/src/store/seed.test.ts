import { describe, expect, it } from 'vitest';
import { categoryIdForName } from '../../../ui/catalog/category/category-art';
import { AGENT_SLUGS } from '../agents/catalog';
import { loadSeed, resolveMoment } from './seed';
import type { SeedMoment } from './seed-schema';
import { AGENT_LAUNCH_STEPS, launchStatus } from './statuses';

describe('seed moments', () => {
  const now = new Date(2026, 2, 10, 0, 20); // 10 March, twenty past midnight, local time
  it.each<[string, SeedMoment, Date]>([
    ['today, minutes ago', { day: 'today', minutesAgo: 5 }, new Date(2026, 2, 10, 0, 15)],
    ['yesterday at an hour', { day: 'yesterday', hour: 16 }, new Date(2026, 2, 9, 16, 0)],
    ['earlier this year', { day: 'thisYear', daysAgo: 9 }, new Date(2026, 2, 1, 11, 0)],
    [
      'this year, never before the first of January',
      { day: 'thisYear', daysAgo: 120 },
      new Date(2026, 0, 1, 9, 0),
    ],
    ['last year', { day: 'lastYear', month: 11, date: 20 }, new Date(2025, 10, 20, 14, 30)],
  ])('%s', (_name, moment, expected) => {
    expect(resolveMoment(moment, now)).toEqual(expected);
  });

  it('keeps moments of today after midnight and in their order when they would fall before it', () => {
    const times = [5, 20, 21, 95, 180].map((minutesAgo) =>
      resolveMoment({ day: 'today', minutesAgo }, now).getTime(),
    );
    const midnight = new Date(2026, 2, 10).getTime();
    for (const time of times) expect(time).toBeGreaterThan(midnight);
    for (let i = 1; i < times.length; i++) expect(times[i]).toBeLessThan(times[i - 1]!);
  });
});

describe('seed file', () => {
  const seed = loadSeed();

  it('points every agent at a demo agent that the platform serves', () => {
    const slugs: readonly string[] = AGENT_SLUGS;
    for (const agent of [...seed.agents, ...seed.catalog]) expect(slugs).toContain(agent.demoAgent);
    // Every behaviour can be chatted with from a running user agent.
    const running = seed.agents.filter(
      (agent) => agent.status === 'AGENT_STATUS_RUNNING' || agent.status === 'AGENT_STATUS_COOLED',
    );
    expect(new Set(running.map((agent) => agent.demoAgent))).toEqual(new Set(AGENT_SLUGS));
  });

  it('keeps sessions on known agents, with dates in every group and some without', () => {
    const agentIds = new Set(seed.agents.map((agent) => agent.id));
    for (const session of seed.sessions) expect(agentIds).toContain(session.agentId);
    const days = new Set(seed.sessions.map((session) => session.updated?.day ?? 'none'));
    expect(days).toEqual(new Set(['today', 'yesterday', 'thisYear', 'lastYear', 'none']));
  });

  it('names catalog agents with the identifiers of the avatar categories', () => {
    const categories = seed.catalog.map((agent) => categoryIdForName(agent.name));
    expect(new Set(categories)).toEqual(
      new Set(['business', 'data', 'integrations', 'infrastructure', 'development', 'chat']),
    );
  });

  it('refuses a seed file with a fault, naming where', () => {
    expect(() => loadSeed('/nonexistent/seed.json')).toThrow(/Cannot read the seed file/);
  });
});

describe('agent launch', () => {
  it('walks the launch statuses faster at a higher speed', () => {
    expect(launchStatus(AGENT_LAUNCH_STEPS, 0, 1)).toBe('AGENT_STATUS_ON_CREATION');
    expect(launchStatus(AGENT_LAUNCH_STEPS, 2500, 1)).toBe('AGENT_STATUS_PULLING');
    expect(launchStatus(AGENT_LAUNCH_STEPS, 2500, 2)).toBe('AGENT_STATUS_RUNNING');
  });
});
