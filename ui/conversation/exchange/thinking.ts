/**
 * How reasoning texts from successive status updates combine. Agents send reasoning either as
 * cumulative texts (each repeats the text so far) or as short pieces to append; a text that is
 * neither starts over.
 */

const LINE_FEED_RUNS = /\r?\n+/g;
const MAX_APPENDED_PIECE = 64;

function isWhiteSpace(char: string | undefined): boolean {
  return char !== undefined && /\s/.test(char);
}

/**
 * Combines the reasoning text so far with an incoming one. In the incoming text every run of line
 * feeds (with an optional carriage return before it) becomes one line feed. Incoming that extends
 * or repeats the text so far replaces it; a single character, or a piece of up to 64 characters
 * that starts with white space or follows white space, is appended; anything else replaces it.
 */
export function mergeThinking(previous: string, incoming: string): string {
  const text = incoming.includes('\n') ? incoming.replace(LINE_FEED_RUNS, '\n') : incoming;
  if (text === '') return previous;
  if (previous === '' || text.startsWith(previous) || previous.startsWith(text)) return text;
  if (
    text.length === 1 ||
    (text.length <= MAX_APPENDED_PIECE &&
      (isWhiteSpace(text[0]) || isWhiteSpace(previous[previous.length - 1])))
  ) {
    return previous + text;
  }
  return text;
}
