/**
 * How reasoning texts from successive status updates combine. Agents send reasoning either as
 * cumulative texts (each repeats the text so far) or as short pieces to append; a text that is
 * neither starts over.
 *
 * Cumulative texts grow with every event, so everything here works on the new end of a text where
 * it can: prefixes are compared by one slice and one equality (a block compare in the engine,
 * unlike `startsWith`, which walks character by character), and line feeds are normalised only in
 * the part of an incoming text that the previous one did not already cover.
 */

const LINE_FEED_RUNS = /\r?\n+/g;
const MAX_APPENDED_PIECE = 64;

/** Whether `text` starts with `prefix`, by one block compare. */
export function hasPrefix(text: string, prefix: string): boolean {
  if (prefix.length > text.length) return false;
  if (prefix.length === text.length) return text === prefix;
  return prefix.length === 0 || text.slice(0, prefix.length) === prefix;
}

function isWhiteSpace(char: string | undefined): boolean {
  return char !== undefined && /\s/.test(char);
}

function isLineBreak(char: string | undefined): boolean {
  return char === '\n' || char === '\r';
}

/**
 * Turns every run of line feeds (with an optional carriage return before it) into one line feed.
 * It remembers the last input: an input that extends it is normalised from the last position
 * before a line break onwards (no run crosses such a position), and the rest is reused.
 *
 * The one full comparison per input is between the input and the last input, both the agent's own
 * flat strings, so it is a block compare; the normalised text is built by joining and is never
 * compared or sliced whole, which would copy it. When the result extends the last result, `delta`
 * says by what.
 */
export class LineFeedNormalizer {
  private raw = '';
  private rawPrefix = '';
  private normalizedPrefix = '';
  /** The normalised part of the last input after `rawPrefix`: its trailing line breaks. */
  private tail = '';
  /** The last result. */
  result = '';
  /** What the last result added to the one before it, when it extends it; else undefined. */
  delta: string | undefined;

  normalize(incoming: string): string {
    let cut = 0;
    let extendsLast = false;
    if (this.raw !== '' && hasPrefix(incoming, this.raw)) {
      cut = this.rawPrefix.length;
      extendsLast = true;
    } else if (this.rawPrefix !== '' && hasPrefix(incoming, this.rawPrefix)) {
      cut = this.rawPrefix.length;
    }
    const head = cut > 0 ? this.normalizedPrefix : '';
    // Remember the input up to its last character that is not a line break.
    let safe = incoming.length;
    while (safe > cut && isLineBreak(incoming[safe - 1])) safe--;
    const middle = incoming.slice(cut, safe).replace(LINE_FEED_RUNS, '\n');
    const tail = incoming.slice(safe).replace(LINE_FEED_RUNS, '\n');
    // The new end, from `cut`, is short; the old result ended with `head` and the old tail.
    const rest = middle + tail;
    this.delta =
      extendsLast && hasPrefix(rest, this.tail) ? rest.slice(this.tail.length) : undefined;
    this.raw = incoming;
    this.rawPrefix = incoming.slice(0, safe);
    this.normalizedPrefix = head + middle;
    this.tail = tail;
    this.result = this.normalizedPrefix + tail;
    return this.result;
  }
}

export interface MergedThinking {
  text: string;
  /** What `text` adds to the previous text when it extends it; undefined when it starts over. */
  delta: string | undefined;
}

/**
 * Combines the reasoning text so far with an incoming one. In the incoming text every run of line
 * feeds (with an optional carriage return before it) becomes one line feed. Incoming that extends
 * or repeats the text so far replaces it; a single character, or a piece of up to 64 characters
 * that starts with white space or follows white space, is appended; anything else replaces it.
 */
export function mergeThinkingDelta(
  previous: string,
  incoming: string,
  normalizer: LineFeedNormalizer = new LineFeedNormalizer(),
): MergedThinking {
  const last = normalizer.result;
  const text = normalizer.normalize(incoming);
  if (text === '') return { text: previous, delta: '' };
  if (previous === '') return { text, delta: text };
  // The usual case: the agent repeated the text so far and added to it.
  if (normalizer.delta !== undefined && previous === last) {
    return { text, delta: normalizer.delta };
  }
  if (hasPrefix(text, previous)) return { text, delta: text.slice(previous.length) };
  if (hasPrefix(previous, text)) return { text, delta: undefined };
  if (
    text.length === 1 ||
    (text.length <= MAX_APPENDED_PIECE &&
      (isWhiteSpace(text[0]) || isWhiteSpace(previous[previous.length - 1])))
  ) {
    return { text: previous + text, delta: text };
  }
  return { text, delta: undefined };
}

/** The merged text of `mergeThinkingDelta`. */
export function mergeThinking(
  previous: string,
  incoming: string,
  normalizer: LineFeedNormalizer = new LineFeedNormalizer(),
): string {
  return mergeThinkingDelta(previous, incoming, normalizer).text;
}
