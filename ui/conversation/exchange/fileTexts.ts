/**
 * Attached files' Base64 texts put into a request body in place of their stand-ins (see
 * `request.ts`). The body becomes a Blob of the body's own pieces and the files' parts. The app
 * reads a file to send into one Blob per part as the parts arrive (`attachments.ts`), so the Blob of
 * the body only refers to them: no step here, nor fetch writing the body out, copies or scans a
 * whole file's text. (A text body of a 20 MB file held the page for about 200 ms in fetch alone.)
 */
import type { FetchLike } from '../agent/authorizingFetch';

/** Stand-in text -> the file's Base64 text in parts (texts, or Blobs of text). */
export type FileTexts = ReadonlyMap<string, readonly BlobPart[]>;

/** `body` with each stand-in that occurs in it replaced by its file's text; `body` itself when
 * none occurs. */
export function bodyWithFileTexts(body: string, fileTexts: FileTexts): string | Blob {
  const found: { at: number; standIn: string; parts: readonly BlobPart[] }[] = [];
  for (const [standIn, parts] of fileTexts) {
    const at = body.indexOf(standIn);
    if (at >= 0) found.push({ at, standIn, parts });
  }
  if (found.length === 0) return body;
  found.sort((a, b) => a.at - b.at);
  const pieces: BlobPart[] = [];
  let from = 0;
  for (const { at, standIn, parts } of found) {
    pieces.push(body.slice(from, at), ...parts);
    from = at + standIn.length;
  }
  pieces.push(body.slice(from));
  return new Blob(pieces);
}

/** A fetch whose text bodies carry the files' texts in place of their stand-ins. */
export function withFileTexts(fetchImpl: FetchLike, fileTexts: FileTexts): FetchLike {
  if (fileTexts.size === 0) return fetchImpl;
  return (input, init) =>
    typeof init?.body === 'string'
      ? fetchImpl(input, { ...init, body: bodyWithFileTexts(init.body, fileTexts) })
      : fetchImpl(input, init);
}
