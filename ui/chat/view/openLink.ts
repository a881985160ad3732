import { openUrl } from '../../host/opener';

/**
 * Opens a link of a reply outside the app: with the system's default browser, or, when that is
 * refused, in a new window without opener and referrer. The chat view never navigates itself.
 */
export async function openExternalLink(url: string): Promise<void> {
  try {
    await openUrl(url);
  } catch {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}
