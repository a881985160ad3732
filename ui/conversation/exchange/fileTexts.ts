/**
 * Attached files' Base64 texts put into a request body in place of their stand-ins (see
 * `request.ts`). The body is put together from the body's own pieces and the files' parts by
 * string concatenation, which the engine keeps as a tree of the pieces until fetch writes the
 * body out: no step here copies or scans a file's text.
 */
import type { FetchLike } from '../agent/authorizingFetch';

/** Stand-in text -> the file's Base64 text in parts. */
export type FileTexts = ReadonlyMap<string, readonly string[]>;

/** `body` with each stand-in that occurs in it replaced by its file's text. */
export function bodyWithFileTexts(body: string, fileTexts: FileTexts): string {
  const found: { at: number; standIn: string; parts: readonly string[] }[] = [];
  for (const [standIn, parts] of fileTexts) {
    const at = body.indexOf(standIn);
    if (at >= 0) found.push({ at, standIn, parts });
  }
  if (found.length === 0) return body;
  found.sort((a, b) => a.at - b.at);
  let result = '';
  let from = 0;
  for (const { at, standIn, parts } of found) {
    result += body.slice(from, at);
    for (const part of parts) result += part;
    from = at + standIn.length;
  }
  return result + body.slice(from);
}

/** A fetch whose text bodies carry the files' texts in place of their stand-ins. */
export function withFileTexts(fetchImpl: FetchLike, fileTexts: FileTexts): FetchLike {
  if (fileTexts.size === 0) return fetchImpl;
  return (input, init) =>
    typeof init?.body === 'string'
      ? fetchImpl(input, { ...init, body: bodyWithFileTexts(init.body, fileTexts) })
      : fetchImpl(input, init);
}
