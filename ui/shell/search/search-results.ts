/**
 * The chat search's result rows and their grouping by day. Pure functions over plain records, so
 * that the dialog, its tests and the benchmark share them: build the rows once per answer, then
 * filter and group them on each keystroke.
 */
import type { Locale } from 'date-fns';
import { formatDate } from '../../i18n';
import { chatPath } from '../routes/navigation';

export interface SearchResultRow {
  /** The chat's route. */
  href: string;
  name: string;
  /** When the chat last changed, in ms since the epoch; 0 when unknown. */
  sortMs: number;
  /** The local midnight of `sortMs`'s day, or -1 when it has no date. */
  sectionKey: number;
  /** The name in lower case, made once so that each keystroke only compares. */
  searchKey: string;
}

export interface ResultSection {
  /** "d-" and the section key, or "undated". */
  key: string;
  label: string;
  rows: SearchResultRow[];
}

/** A platform session as the search reads it. */
export interface SearchableSession {
  id?: unknown;
  agentId?: unknown;
  name?: unknown;
  updatedAt?: unknown;
  createdAt?: unknown;
}

/** A chat of the device chat store as the search reads it. */
export interface SearchableLocalChat {
  id?: unknown;
  agentId?: unknown;
  name?: unknown;
  updatedTime?: unknown;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A timestamp text in ms, or 0 when absent or not a date. */
export function timeMs(value: unknown): number {
  if (typeof value !== 'string' || value.trim() === '') return 0;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : 0;
}

/** The local midnight of the day of `ms`, or -1 for "no date". */
export function dayKey(ms: number): number {
  if (!(ms > 0)) return -1;
  const day = new Date(ms);
  day.setHours(0, 0, 0, 0);
  return day.getTime();
}

function row(href: string, name: unknown, sortMs: number): SearchResultRow {
  const shown = text(name);
  return {
    href,
    name: shown,
    sortMs,
    sectionKey: dayKey(sortMs),
    searchKey: shown.toLocaleLowerCase(),
  };
}

/**
 * A session's row, dated by `updatedAt`, else (absent or not a date) by `createdAt`; none without an
 * id and an agent.
 */
export function sessionResultRow(session: SearchableSession): SearchResultRow | null {
  const id = text(session.id);
  const agentId = text(session.agentId);
  if (id === '' || agentId === '') return null;
  // An `updatedAt` that does not parse dates the chat no better than a missing one.
  const sortMs = timeMs(session.updatedAt) || timeMs(session.createdAt);
  return row(chatPath(agentId, id), session.name, sortMs);
}

/** A device chat's row, dated by `updatedTime`; none without an id and an agent. */
export function localChatResultRow(chat: SearchableLocalChat): SearchResultRow | null {
  const id = text(chat.id);
  const agentId = text(chat.agentId);
  if (id === '' || agentId === '') return null;
  return row(chatPath(agentId, id, '/local-chat'), chat.name, timeMs(chat.updatedTime));
}

/** Device chats first, then sessions, newest first; equal times keep that order. */
export function buildResultRows(
  localChats: readonly SearchableLocalChat[],
  sessions: readonly SearchableSession[],
): SearchResultRow[] {
  const rows: SearchResultRow[] = [];
  for (const chat of localChats) {
    const made = localChatResultRow(chat);
    if (made) rows.push(made);
  }
  for (const session of sessions) {
    const made = sessionResultRow(session);
    if (made) rows.push(made);
  }
  // Array sort is stable, so rows of the same time keep their order.
  return rows.sort((a, b) => b.sortMs - a.sortMs);
}

/**
 * The rows whose name contains the trimmed text, ignoring case; all rows for a blank text. The
 * platform filters by the same rule; filtering here as well shows the narrowed list at once while
 * the answer for the new text is on its way.
 */
export function filterResultRows(
  rows: readonly SearchResultRow[],
  search: string,
): readonly SearchResultRow[] {
  const needle = search.trim().toLocaleLowerCase();
  if (needle === '') return rows;
  return rows.filter((candidate) => candidate.searchKey.includes(needle));
}

export interface SectionLabels {
  today: string;
  yesterday: string;
  unknownDate: string;
  locale: Locale;
}

/**
 * Groups rows by day, keeping their order inside a day: dated days newest first, labelled "Today",
 * "Yesterday" or the date ("dd MMMM", with the year when it is not the current one); the rows
 * without a date last.
 */
export function groupResultRows(
  rows: readonly SearchResultRow[],
  now: Date,
  labels: SectionLabels,
): ResultSection[] {
  const byDay = new Map<number, SearchResultRow[]>();
  for (const candidate of rows) {
    const group = byDay.get(candidate.sectionKey);
    if (group) group.push(candidate);
    else byDay.set(candidate.sectionKey, [candidate]);
  }
  const today = new Date(now);
  today.setHours(0, 0, 0, 0);
  const yesterday = new Date(today);
  yesterday.setDate(yesterday.getDate() - 1);
  const sections: ResultSection[] = [];
  const days = [...byDay.keys()].filter((key) => key !== -1).sort((a, b) => b - a);
  for (const key of days) {
    sections.push({
      key: `d-${key}`,
      label: dayLabel(key, today, yesterday.getTime(), labels),
      rows: byDay.get(key) ?? [],
    });
  }
  const undated = byDay.get(-1);
  if (undated) sections.push({ key: 'undated', label: labels.unknownDate, rows: undated });
  return sections;
}

function dayLabel(key: number, today: Date, yesterday: number, labels: SectionLabels): string {
  if (key === today.getTime()) return labels.today;
  if (key === yesterday) return labels.yesterday;
  const day = new Date(key);
  const pattern =
    day.getFullYear() === today.getFullYear() ? 'DATE_MONTH' : 'DATE_WITH_MONTH_NO_TIME';
  return formatDate(day, pattern, labels.locale);
}
