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
