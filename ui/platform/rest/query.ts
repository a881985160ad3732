/**
 * Query parameters in the repeat form: `statuses=A&statuses=B`, never brackets or commas.
 * Keys and values are percent-encoded per RFC 3986 (also `!'()*`, which encodeURIComponent keeps).
 */

export function encodeRfc3986(text: string): string {
  return encodeURIComponent(text).replace(
    /[!'()*]/g,
    (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`,
  );
}

function scalarText(value: unknown): string {
  if (value instanceof Date) return value.toISOString();
  if (value !== null && typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** Serialises in the map's order; absent values are left out, an empty string gives `key=`. */
export function serializeParams(params: Record<string, unknown> | undefined): string {
  if (!params) return '';
  const pairs: string[] = [];
  const add = (key: string, value: unknown) => {
    if (value === undefined || value === null) return;
    pairs.push(`${encodeRfc3986(key)}=${encodeRfc3986(scalarText(value))}`);
  };
  for (const [key, value] of Object.entries(params)) {
    if (Array.isArray(value)) for (const item of value) add(key, item);
    else add(key, value);
  }
  return pairs.join('&');
}

/** Joins base, path and query; an absolute path URL is used as it is. */
export function buildUrl(baseURL: string | undefined, path: string, query: string): string {
  let url = path;
  if (baseURL && !/^[a-z][a-z\d+.-]*:\/\//i.test(path)) {
    url = path ? `${baseURL.replace(/\/+$/, '')}/${path.replace(/^\/+/, '')}` : baseURL;
  }
  if (!query) return url;
  return `${url}${url.includes('?') ? '&' : '?'}${query}`;
}
