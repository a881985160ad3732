/**
 * Loading an image an agent's answer names, once the user asked for it. In the desktop host the
 * host's own HTTP client fetches it (`fetchImageThroughHost`) and the page shows its bytes as a
 * blob: URL, so the page itself never reaches out to an agent's image host. Outside the host the
 * web view's fetch does the same, and an image whose server allows no such read is shown from its
 * URL, the user having asked for it.
 */
import { HostUnavailableError } from '../../host/bridge';
import {
  fetchImageThroughHost,
  IMAGE_MAX_BYTES,
  ImageFetchError,
  imageType,
} from '../../host/images';

export { IMAGE_MAX_BYTES } from '../../host/images';

export type LoadedImage = { objectUrl: string } | { directUrl: string };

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
  if (!response.ok) throw new ImageFetchError(`${url} answered HTTP ${response.status}`);
  imageType(response.headers.get('content-type'), url);
  const blob = await response.blob();
  if (blob.size > IMAGE_MAX_BYTES) {
    throw new ImageFetchError(`${url} is larger than ${IMAGE_MAX_BYTES} bytes`);
  }
  return { objectUrl: URL.createObjectURL(blob) };
}

/** Loads the image at the http(s) `url`; the caller revokes an `objectUrl` when it is done. */
export async function loadRemoteImage(url: string, signal: AbortSignal): Promise<LoadedImage> {
  try {
    return { objectUrl: URL.createObjectURL(await fetchImageThroughHost(url, signal)) };
  } catch (error) {
    if (error instanceof HostUnavailableError) return throughPage(url, signal);
    throw error;
  }
}
