/**
 * Images fetched by the host's HTTP client for the page to show from their bytes (as blob: URLs).
 * The page itself then never loads a picture from another origin: its content-security policy
 * allows pictures only from the app, data: and blob: URLs. No cookies, token or referrer go
 * along; only image types are accepted, at most `IMAGE_MAX_BYTES`.
 * The HTTP facility offers it as `fetchImage`; a plain browser has no such facility and shows
 * pictures from their URLs.
 */
import type { HostFetchRequest, HostResponseStream } from '../types';

/** Larger images are not loaded. */
export const IMAGE_MAX_BYTES = 10 * 1024 * 1024;
const CONNECT_TIMEOUT_MS = 15_000;
const MAX_REDIRECTIONS = 5;

/** Why an image was not loaded, for the log; screens show their own text. */
export class ImageFetchError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ImageFetchError';
  }
}

/** The image type of a content-type header value; throws for anything that is not an image. */
export function imageType(contentType: string | null | undefined, url: string): string {
  const mime = (contentType ?? '').split(';')[0]!.trim().toLowerCase();
  if (!mime.startsWith('image/')) {
    throw new ImageFetchError(`${url} is not an image (it is "${mime || 'without a type'}")`);
  }
  return mime;
}

/** The image at the http(s) `url`, fetched by the host (`start` is the facility's own). */
export async function fetchImageThroughHost(
  start: (request: HostFetchRequest) => Promise<HostResponseStream>,
  url: string,
  signal?: AbortSignal,
): Promise<Blob> {
  const response = await start({
    url,
    method: 'GET',
    headers: [['Accept', 'image/*']],
    connectTimeoutMs: CONNECT_TIMEOUT_MS,
    maxRedirections: MAX_REDIRECTIONS,
    signal,
  });
  try {
    if (response.status < 200 || response.status > 299) {
      throw new ImageFetchError(`${url} answered HTTP ${response.status}`);
    }
    const type = imageType(
      response.headers.find(([name]) => name === 'content-type')?.[1],
      response.url || url,
    );
    const chunks: Uint8Array[] = [];
    let size = 0;
    for (let chunk = await response.readChunk(); chunk; chunk = await response.readChunk()) {
      size += chunk.length;
      if (size > IMAGE_MAX_BYTES) {
        throw new ImageFetchError(`${url} is larger than ${IMAGE_MAX_BYTES} bytes`);
      }
      chunks.push(chunk);
    }
    return new Blob(chunks as BlobPart[], { type });
  } catch (error) {
    await response.cancel();
    throw error;
  }
}
