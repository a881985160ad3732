/**
 * Where one process's memory goes, mapping by mapping: starts the bare WebKitGTK window and the host
 * once each, and prints the PSS difference per mapping (a library, the executable, anonymous
 * mappings by size) 3 s after ready, largest first. Run on demand; prints figures, asserts nothing.
 *
 *   node --import tsx bench/startup/process-maps.ts [program | WebKitWebProces | WebKitNetworkPr] [host executable]
 *   (needs a display: scripts/test-session; "program" is the started process itself, the others
 *   its children of that name)
 */
import { readFileSync } from 'node:fs';
import { HOST_BINARY } from '../../tests/e2e/lib/host';
import { descendants, processName } from '../lib/processes';
import { FLOOR, FLOOR_READY, HOST_READY, buildFloor, measure } from './launch';

const which = process.argv[2] ?? 'program';
const host = process.argv[3] ?? HOST_BINARY;

function sizeClass(kib: number): string {
  if (kib >= 4096) return '>=4M';
  if (kib >= 1024) return '1-4M';
  return kib >= 128 ? '128k-1M' : '<128k';
}

/** PSS in MB by mapping: a file by its name, anonymous mappings by permissions and size. */
function pssByMapping(pid: number): Record<string, number> {
  const rows: Record<string, number> = {};
  const pids =
    which === 'program'
      ? [pid]
      : descendants(pid).filter((each) => processName(each).startsWith(which));
  for (const each of pids) {
    let mapping = '';
    for (const line of readFileSync(`/proc/${each}/smaps`, 'utf8').split('\n')) {
      const head = /^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (head) {
        const file = head[4]!.trim();
        const kib = (parseInt(head[2]!, 16) - parseInt(head[1]!, 16)) / 1024;
        mapping = file === '' ? `anon ${head[3]} ${sizeClass(kib)}` : file.replace(/^.*\//, '');
        continue;
      }
      const pss = /^Pss:\s+(\d+) kB/.exec(line);
      if (pss) rows[mapping] = (rows[mapping] ?? 0) + Number(pss[1]) / 1024;
    }
  }
  return rows;
}

buildFloor();
const floor = (await measure(FLOOR, FLOOR_READY, [], pssByMapping)).inspected!;
const ours = (await measure(host, HOST_READY, [], pssByMapping)).inspected!;
const rows = [...new Set([...Object.keys(floor), ...Object.keys(ours)])]
  .map((name) => ({ name, floor: floor[name] ?? 0, ours: ours[name] ?? 0 }))
  .map((row) => ({ ...row, difference: row.ours - row.floor }))
  .sort((x, y) => Math.abs(y.difference) - Math.abs(x.difference));
const total = (byMapping: Record<string, number>) =>
  Object.values(byMapping).reduce((sum, mb) => sum + mb, 0);
console.log(`${which}: floor ${total(floor).toFixed(1)} MB, host ${total(ours).toFixed(1)} MB`);
for (const row of rows.slice(0, 30)) {
  console.log(
    `${row.difference.toFixed(1).padStart(7)}  ${row.floor.toFixed(1).padStart(6)} -> ${row.ours.toFixed(1).padStart(6)}  ${row.name}`,
  );
}
