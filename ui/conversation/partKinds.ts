/**
 * The spellings of an A2A part's kind that agents and gateways send: the A2A JSON form and
 * protocol-buffer style forms. Read from `kind`, else `type`.
 */

/** A text part's kind, in every accepted spelling. */
export const TEXT_KINDS: ReadonlySet<string> = new Set(['text', 'TEXT', 'TYPE_TEXT', 'PartText']);

/** Whether a part's kind marks text: one of the text spellings, or no kind at all. */
export function isTextKind(kind: unknown): boolean {
  return kind === undefined || (typeof kind === 'string' && TEXT_KINDS.has(kind));
}
