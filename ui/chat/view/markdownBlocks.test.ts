import { describe, expect, it } from 'vitest';
import { GROUP_CHARS, blockRuns, splitMarkdownBlocks } from './markdownBlocks';

const section = (n: number) =>
  `## Part ${n}\n\nA paragraph of **text** for part ${n}.\n\n- item ${n}.1\n- item ${n}.2\n\n` +
  '```ts\n' +
  `export const part${n} = ${n};\n` +
  '```\n\n';
const reply = (sections: number) =>
  Array.from({ length: sections }, (_, index) => section(index + 1)).join('');

describe('blockRuns', () => {
  it('joins back to the text, cuts runs of at least the group size and keeps the last block alone', () => {
    const text = reply(40);
    const blocks = splitMarkdownBlocks(text);
    const runs = blockRuns(blocks);
    expect(runs.map((run) => run.source).join('\n')).toBe(text);
    expect(runs.reduce((sum, run) => sum + run.count, 0)).toBe(blocks.length);
    const longer = runs.filter((run) => run.count > 1);
    expect(longer.length).toBeGreaterThan(3);
    for (const run of longer) expect(run.source.length + 1).toBeGreaterThanOrEqual(GROUP_CHARS);
    expect(runs.at(-1)).toEqual({ start: blocks.length - 1, count: 1, source: blocks.at(-1) });
  });

  it('keeps the runs already cut while the text grows at its end', () => {
    const text = reply(30);
    const final = blockRuns(splitMarkdownBlocks(text)).filter((run) => run.count > 1);
    for (let length = 100; length <= text.length; length += 37) {
      const runs = blockRuns(splitMarkdownBlocks(text.slice(0, length)));
      const cut = runs.filter((run) => run.count > 1);
      // Every run cut so far is the run of the whole text, except at most the newest one, whose
      // last block may be the one a partial line at the end has not yet ended.
      cut.slice(0, -1).forEach((run, index) => expect(run).toEqual(final[index]));
    }
  });

  it('draws blocks from the drawn count on one by one, and nothing of a single block joined', () => {
    const blocks = splitMarkdownBlocks(reply(20));
    const all = blockRuns(blocks);
    const boundary = all[2]!.start;
    const partial = blockRuns(blocks, boundary);
    expect(partial.filter((run) => run.start < boundary)).toEqual(all.slice(0, 2));
    expect(partial.filter((run) => run.start >= boundary).every((run) => run.count === 1)).toBe(
      true,
    );
    expect(blockRuns([''])).toEqual([{ start: 0, count: 1, source: '' }]);
    expect(blockRuns(['# one', 'two'])).toEqual([
      { start: 0, count: 1, source: '# one' },
      { start: 1, count: 1, source: 'two' },
    ]);
  });
});
