/**
 * A process's PSS by kind of mapping, read from /proc/<pid>/smaps: anonymous memory by its size
 * class, the malloc heap, GL driver, shared buffers, fonts, the web engine's libraries, other
 * libraries.
 */
import { readFileSync } from 'node:fs';

/** The kind of a mapping, from its name and size. */
export function kindOf(name: string, sizeKb: number): string {
  if (name === '') return sizeKb >= 4096 ? 'anonymous, 4 MB or more' : 'anonymous, smaller';
  if (name === '[heap]') return 'malloc heap';
  if (name.startsWith('[')) return name;
  if (/\/dri\/|libLLVM|libgallium|mesa|llvmpipe/i.test(name)) return 'GL driver (llvmpipe)';
  if (/memfd:|\/dev\/shm|SYSV/.test(name)) return 'shared buffers (memfd, shm)';
  if (/\.(ttf|otf|woff2?|pcf)(\s|$)|\/fonts\//.test(name)) return 'font files';
  if (/libwebkit|libjavascriptcore/.test(name)) return 'WebKit and JSC libraries';
  if (/\.so/.test(name)) return 'other shared libraries';
  return 'other files';
}

/** PSS in MB of one process by kind of mapping; empty once it has ended. */
export function mappingsMb(pid: number): Record<string, number> {
  const rows: Record<string, number> = {};
  let text = '';
  try {
    text = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  } catch {
    return rows;
  }
  let kind = '';
  for (const line of text.split('\n')) {
    const header = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      const sizeKb = (parseInt(header[2]!, 16) - parseInt(header[1]!, 16)) / 1024;
      kind = kindOf(header[3]!.trim(), sizeKb);
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) rows[kind] = (rows[kind] ?? 0) + Number(pss[1]) / 1024;
  }
  return rows;
}

/** The sum of several processes' rows. */
export function addMappings(rows: Record<string, number>[]): Record<string, number> {
  const sum: Record<string, number> = {};
  for (const row of rows)
    for (const [kind, mb] of Object.entries(row)) sum[kind] = (sum[kind] ?? 0) + mb;
  return sum;
}
