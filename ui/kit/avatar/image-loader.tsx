import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';

/**
 * Where pictures come from. By default an avatar shows its picture from its URL; an app that must
 * not let the page load pictures from other origins (the desktop host) provides a loader that
 * fetches them elsewhere and hands back a URL the page may show (a blob: URL).
 */
export interface ImageLoader {
  /** A URL to show for `url`; rejects when the picture cannot be had. */
  load(url: string): Promise<string>;
  /** The URL to show for `url` when it is loaded already; nothing otherwise. */
  peek(url: string): string | undefined;
}

const ImageLoaderContext = createContext<ImageLoader | undefined>(undefined);

export function ImageLoaderProvider({
  loader,
  children,
}: {
  loader: ImageLoader | undefined;
  children?: ReactNode;
}) {
  return <ImageLoaderContext.Provider value={loader}>{children}</ImageLoaderContext.Provider>;
}

export interface LoadedImage {
  /** What to put into `src`; nothing while it loads, when there is no picture, or it failed. */
  src: string | undefined;
  /** The picture could not be had through the loader. */
  failed: boolean;
}

/** The picture at `url` as the app shows pictures: from its URL, or through the loader given. */
export function useLoadedImage(url: string | undefined): LoadedImage {
  const loader = useContext(ImageLoaderContext);
  const [loaded, setLoaded] = useState<{ url: string; src?: string; failed: boolean }>();
  useEffect(() => {
    if (!loader || !url || loader.peek(url) !== undefined) return;
    let current = true;
    loader.load(url).then(
      (src) => current && setLoaded({ url, src, failed: false }),
      () => current && setLoaded({ url, failed: true }),
    );
    return () => {
      current = false;
    };
  }, [loader, url]);
  if (!url) return { src: undefined, failed: false };
  if (!loader) return { src: url, failed: false };
  const ready = loader.peek(url);
  if (ready !== undefined) return { src: ready, failed: false };
  if (loaded?.url === url) return { src: loaded.src, failed: loaded.failed };
  return { src: undefined, failed: false };
}
