import { describe, expect, it } from 'vitest';
import { englishDateLocale, russianDateLocale } from '../../i18n';
import {
  buildResultRows,
  filterResultRows,
  groupResultRows,
  type SearchableSession,
} from './search-results';

// A fixed "now": 15 June 2026, 14:30 local time.
const NOW = new Date(2026, 5, 15, 14, 30);
const local = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h).toISOString();
const EN = {
  today: 'Today',
  yesterday: 'Yesterday',
  unknownDate: 'No date',
  locale: englishDateLocale,
};

const session = (id: string, fields: Partial<SearchableSession> = {}): SearchableSession => ({
  id,
  agentId: 'agent-1',
  name: `report ${id}`,
  ...fields,
});

function labelsAndNames(sessions: SearchableSession[], labels = EN) {
  return groupResultRows(buildResultRows([], sessions), NOW, labels).map((section) => [
    section.label,
    section.rows.map((row) => row.name),
  ]);
}

describe('chat search grouping by day', () => {
  it('orders today, yesterday, an older date with its year, then the undated chats', () => {
    const sessions = [
      session('undated'),
      session('last-year', { updatedAt: local(2025, 3, 5) }),
      session('yesterday', { updatedAt: local(2026, 6, 14, 23) }),
      session('today', { updatedAt: local(2026, 6, 15, 9) }),
    ];
    expect(labelsAndNames(sessions)).toEqual([
      ['Today', ['report today']],
      ['Yesterday', ['report yesterday']],
      ['05 March 2025', ['report last-year']],
      ['No date', ['report undated']],
    ]);
    expect(labelsAndNames(sessions, { ...EN, locale: russianDateLocale })[2]?.[0]).toBe(
      '05 марта 2025',
    );
    // The dialog keys its sections by these: two alike would let the list mix up their rows.
    const keys = groupResultRows(buildResultRows([], sessions), NOW, EN).map(({ key }) => key);
    expect(new Set(keys).size).toBe(4);
  });

  // Days around a change of clocks are 23 or 25 hours long: "yesterday" is the calendar day
  // before, never 24 hours before today's midnight. Times are [year, month, day, hour, minute].
  it.each([
    ['forward', [2026, 3, 30, 10, 0], [2026, 3, 29, 0, 30], [2026, 3, 28, 23, 30], '28 March'],
    ['back', [2026, 10, 26, 10, 0], [2026, 10, 25, 0, 30], [2026, 10, 24, 23, 30], '24 October'],
  ])(
    'labels yesterday the day after the clocks go %s in a zone with summer time',
    (_case, now, yesterday, dayBefore, dayBeforeLabel) => {
      const zone = process.env.TZ;
      process.env.TZ = 'Europe/Berlin';
      try {
        const at = ([y, m, d, h, min]: number[]) => new Date(y!, m! - 1, d!, h, min);
        const sessions = [
          session('yesterday', { updatedAt: at(yesterday).toISOString() }),
          session('day before', { updatedAt: at(dayBefore).toISOString() }),
        ];
        const sections = groupResultRows(buildResultRows([], sessions), at(now), EN);
        expect(sections.map((section) => section.label)).toEqual(['Yesterday', dayBeforeLabel]);
      } finally {
        if (zone === undefined) delete process.env.TZ;
        else process.env.TZ = zone;
      }
    },
  );

  it('labels a day of the current year without the year, and keeps the order inside a day', () => {
    const sessions = [
      session('a', { updatedAt: local(2026, 3, 5, 10) }),
      session('b', { updatedAt: local(2026, 3, 5, 18) }),
      session('c', { updatedAt: local(2026, 3, 5, 10) }),
    ];
    expect(labelsAndNames(sessions)).toEqual([['05 March', ['report b', 'report a', 'report c']]]);
  });

  it.each([
    ['createdAt when updatedAt is absent', { createdAt: local(2026, 6, 14) }, 'Yesterday'],
    [
      'createdAt when updatedAt does not parse',
      { updatedAt: 'last Tuesday', createdAt: local(2026, 6, 15) },
      'Today',
    ],
    ['no date when neither parses', { updatedAt: '', createdAt: 'soon' }, 'No date'],
    ['no date for the epoch itself', { updatedAt: '1970-01-01T00:00:00Z' }, 'No date'],
    ['no date for a number in place of a text', { updatedAt: 5 as unknown as string }, 'No date'],
  ])('dates a chat by %s', (_case, fields, label) => {
    expect(labelsAndNames([session('x', fields)])).toEqual([[label, ['report x']]]);
  });

  it('puts device chats before sessions of the same time and drops records without ids', () => {
    const at = local(2026, 6, 15, 8);
    const rows = buildResultRows(
      [
        { id: 'local-1', agentId: 'a b', name: 'device', updatedTime: at },
        { id: '', agentId: 'a', name: 'no id', updatedTime: at },
      ],
      [
        session('s1', { updatedAt: at, name: 'platform' }),
        { id: 's2', name: 'no agent', updatedAt: at },
        { agentId: 'a', name: 'no id', updatedAt: at },
      ],
    );
    expect(rows.map((row) => [row.name, row.href])).toEqual([
      ['device', '/local-chat?agentId=a%20b&chatId=local-1'],
      ['platform', '/chat?agentId=agent-1&chatId=s1'],
    ]);
  });
});

describe('chat search filter', () => {
  const rows = buildResultRows(
    [],
    [
      session('1', { name: 'Quarterly REPORT' }),
      session('2', { name: 'Отчёт за квартал' }),
      session('3', { name: '<b>report</b> 🚀' }),
      session('4', { name: undefined }),
    ],
  );
  it.each([
    ['  report ', ['Quarterly REPORT', '<b>report</b> 🚀']],
    ['ОТЧЁТ', ['Отчёт за квартал']],
    ['🚀', ['<b>report</b> 🚀']],
    ['   ', ['Quarterly REPORT', 'Отчёт за квартал', '<b>report</b> 🚀', '']],
    ['missing', []],
  ])('for %j keeps the rows whose name contains it, ignoring case', (text, names) => {
    expect(filterResultRows(rows, text).map((row) => row.name)).toEqual(names);
  });
});
