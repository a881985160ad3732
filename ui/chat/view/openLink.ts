import type { OpenerFacility } from '../../host/types';

/**
 * Opens a link of a reply outside the app: with the system's default browser (the host's opener),
 * or, when that is refused, in a new window without opener and referrer. The chat view never
 * navigates itself.
 */
export async function openExternalLink(opener: OpenerFacility, url: string): Promise<void> {
  try {
    await opener.openUrl(url);
  } catch {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}
