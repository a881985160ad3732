/**
 * The rows of the one benchmark table. Each benchmark prints its figures as it likes and, for the
 * table, one line per figure: the marker, then the row as JSON. `bench/table.ts` collects the lines
 * of a whole `make bench` run and prints the table.
 */
export const ROW_MARKER = '@@bench-row ';

export interface BenchRow {
  /** What is measured ("start-up to ready"). */
  figure: string;
  /** Our figure, in `unit`. */
  ours: number;
  /** The baseline measured in the same run, in `unit`; null where the figure has none. */
  baseline: number | null;
  unit: string;
  /** How ours compares with the baseline ("ratio" ours/baseline, "difference" ours - baseline). */
  compare: 'ratio' | 'difference';
  /** The target, as text ("ratio <= 1.15", "<= floor + 40 MB"). */
  target: string;
  /** Whether the target is met; null where the target is not a number of this row. */
  met: boolean | null;
}

export function printRow(row: BenchRow): void {
  console.log(ROW_MARKER + JSON.stringify(row));
}
