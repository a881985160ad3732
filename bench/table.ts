/**
 * Prints the one table of a `make bench` run from the row lines the benchmarks printed
 * (`bench/lib/rows.ts`): figure, ours, baseline, ratio (or difference), target. Reads the run's
 * output from the file given, or stdin; also writes the table as Markdown to build/bench/table.md
 * for docs/performance.md, with the machine it ran on.
 *
 *   node --import tsx bench/table.ts build/bench/run.log
 */
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, totalmem } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ROW_MARKER, type BenchRow } from './lib/rows';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const source = process.argv[2];
const text = readFileSync(source ?? 0, 'utf8');
const rows: BenchRow[] = text
  .split('\n')
  .filter((line) => line.startsWith(ROW_MARKER))
  .map((line) => JSON.parse(line.slice(ROW_MARKER.length)) as BenchRow);

const figure = (value: number | null, unit: string) => {
  if (value === null) return '—';
  const digits = Math.abs(value) >= 100 ? 0 : Math.abs(value) >= 10 ? 1 : 2;
  return `${value.toFixed(digits)} ${unit}`;
};

function comparison(row: BenchRow): string {
  if (row.baseline === null) return '—';
  if (row.compare === 'difference') return `+${(row.ours - row.baseline).toFixed(1)} ${row.unit}`;
  return row.baseline === 0 ? '—' : `${(row.ours / row.baseline).toFixed(2)}×`;
}

const header = ['Figure', 'Ours', 'Baseline', 'Ratio / diff.', 'Target', 'Met'];
const cells = rows.map((row) => [
  row.figure,
  figure(row.ours, row.unit),
  figure(row.baseline, row.unit),
  comparison(row),
  row.target,
  row.met === null ? '—' : row.met ? 'yes' : 'NO',
]);
const widths = header.map((title, column) =>
  Math.max(title.length, ...cells.map((line) => line[column]!.length)),
);
const line = (values: string[]) =>
  values.map((value, column) => value.padEnd(widths[column]!)).join('  ');
console.log(`\n${line(header)}\n${widths.map((width) => '-'.repeat(width)).join('  ')}`);
for (const each of cells) console.log(line(each));
if (rows.length === 0) console.log('(no benchmark printed a row)');

const machine =
  `${cpus()[0]?.model ?? 'unknown CPU'}, ${cpus().length} cores, ` +
  `${(totalmem() / 2 ** 30).toFixed(1)} GiB, load ${loadavg()
    .map((value) => value.toFixed(1))
    .join(' / ')} at the end of the run`;
const markdown = [
  `Run of ${new Date().toISOString()} on ${machine}.`,
  '',
  `| ${header.join(' | ')} |`,
  `|${header.map(() => '---').join('|')}|`,
  ...cells.map((each) => `| ${each.join(' | ')} |`),
  '',
].join('\n');
const out = join(ROOT, 'build/bench/table.md');
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out, markdown);
console.log(`\nmachine: ${machine}\n(the table as Markdown: ${out})`);
