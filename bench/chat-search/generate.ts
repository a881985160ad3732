/**
 * Generated chats for the chat-search benchmark: a fixed seed gives the same names and dates on
 * every run. Dates spread over two years before `now`; one chat in twenty has none.
 */
export interface GeneratedSession {
  id: string;
  agentId: string;
  name: string;
  updatedAt?: string;
  createdAt?: string;
}

const WORDS = [
  'report',
  'quarterly',
  'budget',
  'review',
  'отчёт',
  'встреча',
  'план',
  'договор',
  'invoice',
  'summary',
  'analysis',
  'задача',
  'релиз',
  'incident',
  'design',
  'roadmap',
  'клиент',
  'sales',
];

/** A small deterministic generator (mulberry32). */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function generateSessions(count: number, now: Date, seed = 42): GeneratedSession[] {
  const next = random(seed);
  const pick = () => WORDS[Math.floor(next() * WORDS.length)] ?? 'chat';
  const twoYears = 2 * 365 * 24 * 3600 * 1000;
  const sessions: GeneratedSession[] = [];
  for (let index = 0; index < count; index++) {
    const when = new Date(now.getTime() - Math.floor(next() * twoYears)).toISOString();
    const undated = index % 20 === 19;
    sessions.push({
      id: `bench-${index}`,
      agentId: `agent-${index % 15}`,
      name: `${pick()} ${pick()} ${pick()} ${index}`,
      ...(undated ? {} : next() < 0.2 ? { createdAt: when } : { updatedAt: when }),
    });
  }
  // The platform lists the newest first.
  return sessions.sort((a, b) =>
    (b.updatedAt ?? b.createdAt ?? '').localeCompare(a.updatedAt ?? a.createdAt ?? ''),
  );
}
