/**
 * Parts of a chat's history that could not be loaded: the anchors whose every task failed. The
 * chat column shows a notice where their turns would stand, with a way to load them again.
 */

export interface HistoryGaps {
  /** Indexes of the failed anchors in the chat's anchor list, ascending. */
  failedAnchors: readonly number[];
  /** The anchor each loaded history message came from, by message id. */
  anchorOf: ReadonlyMap<string, number>;
  /** Loads the failed anchors again. */
  retry: () => void;
  /** A retry is under way. */
  retrying: boolean;
}

/**
 * Where the notices go among `messages`: before the message of each id in the answer's `before`,
 * and after the last message when `atEnd`. A failed anchor's notice stands before the first
 * message of a later anchor, or of no anchor at all (a message of this session, which follows the
 * whole history); consecutive failures that land in the same place share one notice.
 */
export function gapPlacement(
  messages: readonly { id: string }[],
  gaps: Pick<HistoryGaps, 'failedAnchors' | 'anchorOf'>,
): { before: Set<string>; atEnd: boolean } {
  const before = new Set<string>();
  let atEnd = false;
  for (const failed of gaps.failedAnchors) {
    const next = messages.find((message) => {
      const anchor = gaps.anchorOf.get(message.id);
      return anchor === undefined || anchor > failed;
    });
    if (next) before.add(next.id);
    else atEnd = true;
  }
  return { before, atEnd };
}

/**
 * `messages` with the messages of newly loaded anchors put in their anchor's place: history
 * messages stay in anchor order, and messages of no anchor (this session's) keep following them.
 */
export function mergeByAnchor<M extends { id: string }>(
  messages: readonly M[],
  loaded: readonly M[],
  anchorOf: ReadonlyMap<string, number>,
): M[] {
  const rank = (message: M) => anchorOf.get(message.id) ?? Number.POSITIVE_INFINITY;
  // A stable sort keeps the order within an anchor and among this session's messages.
  return [...messages, ...loaded]
    .map((message, position) => ({ message, position }))
    .sort((a, b) => rank(a.message) - rank(b.message) || a.position - b.position)
    .map(({ message }) => message);
}
