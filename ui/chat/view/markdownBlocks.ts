/**
 * Splits markdown into top-level blocks at blank lines outside fenced code, so that each block
 * can be rendered (and memoised) on its own: when a long reply changes only at its end, the
 * blocks before stay as they are.
 *
 * A split is only made where it cannot change the meaning: never inside a fence, and never
 * before a line that continues a list, a quote, a table or an indented block (those keep their
 * blank lines inside one block). Link reference definitions are rare in agent answers; a reply
 * that has one is rendered as a single block so that its references resolve.
 */
const FENCE = /^ {0,3}(`{3,}|~{3,})/;
const CONTINUES = /^( {1,}|\t|>|[-*+] |\d+[.)] |\|)/;
const REFERENCE_DEFINITION = /^ {0,3}\[[^\]]+\]:\s/m;

export function splitMarkdownBlocks(markdown: string): string[] {
  if (REFERENCE_DEFINITION.test(markdown)) return [markdown];
  const lines = markdown.split('\n');
  const blocks: string[] = [];
  let current: string[] = [];
  let fence: string | undefined;
  let blankSeen = false;
  for (const line of lines) {
    const marker = FENCE.exec(line)?.[1];
    if (fence) {
      current.push(line);
      if (marker && marker[0] === fence[0] && marker.length >= fence.length) fence = undefined;
      continue;
    }
    if (line.trim() === '') {
      blankSeen = true;
      current.push(line);
      continue;
    }
    if (blankSeen && !CONTINUES.test(line) && current.some((entry) => entry.trim() !== '')) {
      blocks.push(current.join('\n'));
      current = [];
    }
    blankSeen = false;
    if (marker) fence = marker;
    current.push(line);
  }
  if (current.length > 0) blocks.push(current.join('\n'));
  return blocks;
}

/**
 * Consecutive blocks are parsed together once they make up this many characters: each parse has a
 * fixed cost in allocations (the parser's tables are built anew per parse), which per block of a
 * long reply of short blocks (headings, list, code) came to most of what drawing it allocated.
 */
export const GROUP_CHARS = 800;

/** A run of consecutive blocks drawn as one piece of markdown: `count` blocks from `start`. */
export interface BlockRun {
  start: number;
  count: number;
  /** The run's characters (its blocks joined as they were split). */
  source: string;
}

/**
 * The blocks as the runs they are drawn in: runs of `GROUP_CHARS` or more characters, cut greedily
 * from the start, so a run once cut stays the same while the text grows at its end. The last block
 * (which may still be growing) and blocks at or after `drawn` are never part of a longer run: they
 * stay runs of one block each. Joining the runs' sources with a line break gives the blocks' text.
 */
export function blockRuns(blocks: readonly string[], drawn = blocks.length): BlockRun[] {
  const runs: BlockRun[] = [];
  const closable = Math.min(drawn, blocks.length - 1);
  let start = 0;
  let chars = 0;
  for (let index = 0; index < closable; index++) {
    chars += blocks[index]!.length + 1;
    if (chars >= GROUP_CHARS) {
      runs.push({
        start,
        count: index + 1 - start,
        source: blocks.slice(start, index + 1).join('\n'),
      });
      start = index + 1;
      chars = 0;
    }
  }
  for (let index = start; index < blocks.length; index++)
    runs.push({ start: index, count: 1, source: blocks[index]! });
  return runs;
}
