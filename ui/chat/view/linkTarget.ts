/**
 * What a link in an agent's answer leads to, told honestly before it opens. An agent writes both a
 * link's text and its target, so the text alone cannot be trusted: the target is shown as the
 * address it really is (punycode hosts included), a text that reads like another address makes
 * the app ask first, only web, mail and phone links open, and a mail link keeps only the fields a
 * user sees in a new mail (no hidden copies, no attachments).
 */

const OPENABLE = new Set(['http:', 'https:', 'mailto:', 'tel:']);
const MAIL_FIELDS = new Set(['to', 'cc', 'subject', 'body']);

/** The URL that opening `href` would open, cleaned; nothing for a link the app does not open. */
export function openableUrl(href: string | undefined): string | undefined {
  if (!href) return undefined;
  let url: URL;
  try {
    url = new URL(href.trim());
  } catch {
    return undefined;
  }
  if (!OPENABLE.has(url.protocol)) return undefined;
  return url.protocol === 'mailto:' ? cleanMailto(url) : url.href;
}

/** A mailto: URL with only "to", "cc", "subject" and "body" kept (named in any case). */
function cleanMailto(url: URL): string {
  const kept = new URLSearchParams();
  for (const [name, value] of url.searchParams) {
    const key = name.toLowerCase();
    if (MAIL_FIELDS.has(key)) kept.append(key, value);
  }
  const query = kept.toString().replaceAll('+', '%20');
  return `mailto:${url.pathname}${query === '' ? '' : `?${query}`}`;
}

/** The target as shown to the user before it opens: the address itself, decoded for reading. */
export function shownTarget(url: string): string {
  if (url.startsWith('mailto:') || url.startsWith('tel:')) {
    try {
      return decodeURIComponent(url);
    } catch {
      return url;
    }
  }
  return url;
}

const SCHEME = /^[a-z][a-z\d+.-]*:\/\//i;
const DOMAIN_LIKE = /^(?:[\p{L}\p{N}-]+\.)+[\p{L}]{2,}(?::\d+)?(?:[/?#]\S*)?$/u;
const EMAIL_LIKE = /^(?:mailto:)?[^\s@/]+@[^\s@/]+\.[^\s@/]+$/i;

function hostOf(text: string): string | undefined {
  try {
    return new URL(SCHEME.test(text) ? text : `https://${text}`).hostname.replace(/^www\./, '');
  } catch {
    return undefined;
  }
}

/**
 * When a link's visible text reads like an address (a URL, a domain, a mail address) other than
 * the one it opens: that address, for the question to the user; nothing otherwise.
 */
export function misleadingText(text: string, url: string): string | undefined {
  const shown = text.trim();
  if (shown === '' || /\s/.test(shown)) return undefined;
  const target = new URL(url);
  if (EMAIL_LIKE.test(shown)) {
    const address = shown.replace(/^mailto:/i, '').toLowerCase();
    const opened = target.protocol === 'mailto:' ? decodeURIComponent(target.pathname) : '';
    return opened.toLowerCase() === address ? undefined : shown;
  }
  if (!SCHEME.test(shown) && !DOMAIN_LIKE.test(shown)) return undefined;
  const host = hostOf(shown);
  if (host === undefined) return undefined;
  return target.protocol.startsWith('http') && host === target.hostname.replace(/^www\./, '')
    ? undefined
    : shown;
}
