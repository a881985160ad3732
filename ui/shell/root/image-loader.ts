/**
 * The pictures of the interface (agent avatars and logos, category art, the profile picture)
 * inside the desktop host: fetched once per URL by the host's HTTP client and shown from their
 * bytes as blob: URLs, so the page loads no picture from another origin and its content-security
 * policy can leave every remote origin out of img-src. Each URL is fetched once and its blob: URL
 * kept for the life of the page (a handful of pictures); a failure is forgotten, so a later
 * showing tries again.
 */
import type { HttpFacility } from '../../host/types';
import type { ImageLoader } from '../../kit';

export function createHostImageLoader(http: Pick<HttpFacility, 'fetchImage'>): ImageLoader {
  const pending = new Map<string, Promise<string>>();
  const ready = new Map<string, string>();
  // The app's own pictures, data: and blob: URLs are shown as they are; only http(s) goes out.
  const remote = (url: string) => /^https?:\/\//i.test(url);
  return {
    peek: (url) => (remote(url) ? ready.get(url) : url),
    load(url) {
      if (!remote(url)) return Promise.resolve(url);
      const known = ready.get(url);
      if (known !== undefined) return Promise.resolve(known);
      let loading = pending.get(url);
      if (!loading) {
        loading = http.fetchImage(url).then(
          (blob) => {
            const objectUrl = URL.createObjectURL(blob);
            ready.set(url, objectUrl);
            pending.delete(url);
            return objectUrl;
          },
          (error: unknown) => {
            pending.delete(url);
            throw error;
          },
        );
        pending.set(url, loading);
      }
      return loading;
    },
  };
}
