/**
 * Processes of a benchmark, read from /proc: a process's descendants (the web engine's helper
 * processes), their names, proportional memory (PSS) and start times.
 */
import { existsSync, readFileSync, readdirSync } from 'node:fs';

/** The kernel's clock ticks per second (`getconf CLK_TCK`; 100 on Linux builds in use). */
const TICKS_PER_SECOND = 100;

/** Every process below `pid`, children before their own children. */
export function descendants(pid: number): number[] {
  const found: number[] = [];
  const tasks = `/proc/${pid}/task`;
  if (!existsSync(tasks)) return found;
  for (const task of readdirSync(tasks)) {
    let children = '';
    try {
      children = readFileSync(`${tasks}/${task}/children`, 'utf8');
    } catch {
      continue;
    }
    for (const child of children.split(' ').filter(Boolean).map(Number))
      found.push(child, ...descendants(child));
  }
  return found;
}

/** PSS of one process in kB; 0 once it has ended. */
export function processPssKb(pid: number): number {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

/** PSS in kB summed over `pid` and everything below it. */
export function pssKb(pid: number): number {
  return [pid, ...descendants(pid)].reduce((sum, each) => sum + processPssKb(each), 0);
}

/** The process's short name ("WebKitWebProces"); empty once it has ended. */
export function processName(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

/** When the process started, in milliseconds since the epoch (to the kernel's 10 ms clock tick). */
export function processStartEpochMs(pid: number): number {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const now = Date.now();
  const uptimeSeconds = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  // The name in parentheses may hold spaces: fields are counted after its closing parenthesis.
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const startSeconds = Number(fields[19]) / TICKS_PER_SECOND;
  return now - (uptimeSeconds - startSeconds) * 1000;
}
