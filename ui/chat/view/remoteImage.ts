/**
 * Loading an image an agent's answer names, once the user asked for it. In the desktop host the
 * host's own HTTP client fetches it (no cookies, no token, no referrer) and the page shows the
 * bytes as a blob: URL, so the page itself never reaches out to an agent's image host; that is
 * what lets the page's content-security policy leave remote images out. Outside the host the
 * web view's fetch does the same, and an image whose server allows no such read is shown from
 * its URL, the user having asked for it.
 */
import type { HttpFacility } from '../../host/types';

/** Larger images are not loaded (the host's own image fetch holds to the same limit). */
export const IMAGE_MAX_BYTES = 10 * 1024 * 1024;

export type LoadedImage = { objectUrl: string } | { directUrl: string };

/** Why an image was not shown, for the log; the row shows one text for all of them. */
export class ImageLoadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ImageLoadError';
  }
}

/** The host of an http(s) image URL; nothing for any other address (no request is ever made). */
export function imageHost(src: string | undefined): string | undefined {
  if (!src) return undefined;
  try {
    const url = new URL(src);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.host : undefined;
  } catch {
    return undefined;
  }
}

function checkType(type: string | null | undefined, url: string): string {
  const mime = (type ?? '').split(';')[0]!.trim().toLowerCase();
  if (!mime.startsWith('image/')) {
    throw new ImageLoadError(`${url} is not an image (it is "${mime || 'without a type'}")`);
  }
  return mime;
}

async function throughPage(url: string, signal: AbortSignal): Promise<LoadedImage> {
  let response: Response;
  try {
    response = await fetch(url, {
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      signal,
    });
  } catch (error) {
    if (signal.aborted) throw error;
    // The server allows no read from this page (CORS): the user asked, so show it from its URL.
    return { directUrl: url };
  }
  if (!response.ok) throw new ImageLoadError(`${url} answered HTTP ${response.status}`);
  checkType(response.headers.get('content-type'), url);
  const blob = await response.blob();
  if (blob.size > IMAGE_MAX_BYTES) {
    throw new ImageLoadError(`${url} is larger than ${IMAGE_MAX_BYTES} bytes`);
  }
  return { objectUrl: URL.createObjectURL(blob) };
}

/**
 * Loads the image at the http(s) `url` through the host's HTTP client, or the page's own fetch
 * where there is none (a browser); the caller revokes an `objectUrl` when it is done.
 */
export async function loadRemoteImage(
  http: HttpFacility | undefined,
  url: string,
  signal: AbortSignal,
): Promise<LoadedImage> {
  if (!http) return throughPage(url, signal);
  return { objectUrl: URL.createObjectURL(await http.fetchImage(url, signal)) };
}
