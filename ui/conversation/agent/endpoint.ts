/**
 * From an agent's public URL to the URL of its A2A agent card, and from the endpoints a card
 * advertises to the ones the app may call. Pure string and URL work, no I/O: the page origin is
 * passed in so that tests and the composition root decide it.
 */

import { isLoopbackWebPage } from '../../config/profile';

/** Where the app's page is served from; `undefined` when there is no page (tests, workers). */
export interface PageLocation {
  protocol: string;
  hostname: string;
  origin: string;
}

/** The 0.3 card path every agent of the platform serves. */
export const DEFAULT_AGENT_CARD_PATH = '/.well-known/agent.json';
/** The 1.0 card path, tried when an agent has no 0.3 card. */
export const V1_AGENT_CARD_PATH = '/.well-known/agent-card.json';

function hasHttpScheme(url: string): boolean {
  return url.startsWith('http://') || url.startsWith('https://');
}

/**
 * Prepares a chat's agent URL once, when its transport is made. A development page served from a
 * loopback origin cannot call the console's origin directly (CORS), so a URL on the console's
 * origin becomes a path that the development server proxies; inside the desktop host (its own
 * scheme) nothing changes.
 */
export function preparePublicUrl(
  publicUrl: string,
  options: { consoleBaseUrl: string; page?: PageLocation },
): string {
  if (publicUrl.includes('127.0.0.1')) return publicUrl;
  const trimmed = publicUrl.trim();
  if (!isLoopbackWebPage(options.page) || !hasHttpScheme(trimmed)) return trimmed;
  try {
    const url = new URL(trimmed);
    if (url.origin !== new URL(options.consoleBaseUrl).origin) return trimmed;
    const rest = `${url.pathname}${url.search}${url.hash}`;
    return rest === '' ? '/' : rest;
  } catch {
    return trimmed;
  }
}

/**
 * An absolute URL: http(s) URLs and the empty string as they are (trimmed), other text resolved
 * against `resolveBaseUrl` when given, else against the page origin, else returned unchanged.
 */
export function resolveAgentUrl(url: string, resolveBaseUrl?: string, pageOrigin?: string): string {
  const trimmed = url.trim();
  if (trimmed === '' || hasHttpScheme(trimmed)) return trimmed;
  const relative = trimmed.startsWith('/') ? trimmed : `/${trimmed}`;
  const base = resolveBaseUrl?.trim().replace(/\/+$/, '') ?? '';
  try {
    if (base !== '') return new URL(relative, `${base}/`).href;
    if (pageOrigin) return new URL(relative, pageOrigin).href;
  } catch {
    // A base that is not a URL: the input stays as it is.
  }
  return trimmed;
}

/**
 * The card URL below a public URL: one trailing "/" of the whole URL is dropped, the card path
 * goes between the path and the query, and the result is resolved like any agent URL. Only the
 * very last "/" goes, so "…/agent/?k=1" keeps its slash ("…/agent//.well-known/…?k=1").
 */
export function buildAgentCardUrl(
  publicUrl: string,
  agentCardPath: string = DEFAULT_AGENT_CARD_PATH,
  resolveBaseUrl?: string,
  pageOrigin?: string,
): string {
  let base = publicUrl.trim();
  if (base.endsWith('/')) base = base.slice(0, -1);
  const questionMark = base.indexOf('?');
  const basePath = questionMark < 0 ? base : base.slice(0, questionMark);
  const query = questionMark < 0 ? '' : (base.slice(questionMark + 1).split('?')[0] ?? '');
  const cardPath = agentCardPath.startsWith('/') ? agentCardPath : `/${agentCardPath}`;
  const cardUrl = `${basePath}${cardPath}${query !== '' ? `?${query}` : ''}`;
  return resolveAgentUrl(cardUrl, resolveBaseUrl, pageOrigin);
}

/**
 * Whether a card endpoint names a platform-internal agent host, which the app cannot reach: a
 * host with ".internal." in it or ending in ".internal.<platform domain>", or a "-agent.public."
 * host. A URL that does not parse is not internal (and is left alone).
 */
export function isInternalAgentHost(url: string, platformDomain: string): boolean {
  let host: string;
  try {
    host = new URL(url).hostname;
  } catch {
    return false;
  }
  return (
    host.includes('.internal.') ||
    (platformDomain !== '' && host.endsWith(`.internal.${platformDomain}`)) ||
    host.includes('-agent.public.')
  );
}

export interface EndpointRewriteOptions {
  platformDomain: string;
  resolveBaseUrl?: string;
  pageOrigin?: string;
}

type CardJson = Record<string, unknown>;

function originOf(url: string): string | undefined {
  try {
    const origin = new URL(url).origin;
    return origin === 'null' ? undefined : origin;
  } catch {
    return undefined;
  }
}

/** The agent's public URL resolved, without the trailing "/": where the exchange is addressed. */
function publicTarget(publicUrl: string, options: EndpointRewriteOptions): string {
  let base = publicUrl.trim();
  if (base.endsWith('/')) base = base.slice(0, -1);
  if (base === '') return '';
  return resolveAgentUrl(base, options.resolveBaseUrl, options.pageOrigin).replace(/\/+$/, '');
}

/** Every endpoint URL a card names: `url`, `additionalInterfaces[].url`, `supportedInterfaces[].url`. */
export function cardEndpointUrls(card: CardJson): string[] {
  const urls: string[] = [];
  if (typeof card.url === 'string') urls.push(card.url);
  for (const list of [card.additionalInterfaces, card.supportedInterfaces]) {
    if (!Array.isArray(list)) continue;
    for (const entry of list) {
      const url = typeof entry === 'object' && entry !== null ? (entry as CardJson).url : undefined;
      if (typeof url === 'string') urls.push(url);
    }
  }
  return urls;
}

/**
 * The origins, other than the agent's own and other than the platform's internal hosts, that a
 * card names as endpoints. The exchange goes to the public URL instead; a failure then says so.
 */
export function foreignEndpointOrigins(
  card: CardJson,
  publicUrl: string,
  options: EndpointRewriteOptions,
): string[] {
  const own = originOf(publicTarget(publicUrl, options));
  if (own === undefined) return [];
  const foreign = new Set<string>();
  for (const url of cardEndpointUrls(card)) {
    const origin = originOf(url);
    if (origin !== undefined && origin !== own && !isInternalAgentHost(url, options.platformDomain))
      foreign.add(origin);
  }
  return [...foreign];
}

/**
 * Replaces every endpoint of a card that the app may not call by the agent's public URL (with its
 * query, without the card path), so the whole exchange goes where the platform says the agent
 * lives: endpoints on the platform's internal hosts, which the app cannot reach, and endpoints on
 * any origin other than the public URL's, which the agent's card alone cannot make trusted.
 * Returns the same card when nothing changes. A 1.0 card's `supportedInterfaces` get the same
 * treatment as a 0.3 card's `url` and `additionalInterfaces`.
 */
export function rewriteAgentCardEndpoints<T extends CardJson>(
  card: T,
  publicUrl: string,
  options: EndpointRewriteOptions,
): T {
  const target = publicTarget(publicUrl, options);
  if (target === '') return card;
  const own = originOf(target);
  const replaced = (value: unknown): value is string => {
    if (typeof value !== 'string') return false;
    if (isInternalAgentHost(value, options.platformDomain)) return true;
    const origin = originOf(value);
    return own !== undefined && origin !== undefined && origin !== own;
  };

  let changed = false;
  const rewriteList = (list: unknown): unknown => {
    if (!Array.isArray(list)) return list;
    return list.map((entry: unknown) => {
      if (typeof entry !== 'object' || entry === null) return entry;
      const url = (entry as CardJson).url;
      if (!replaced(url)) return entry;
      changed = true;
      return { ...(entry as CardJson), url: target };
    });
  };
  const url = replaced(card.url) ? target : card.url;
  if (url !== card.url) changed = true;
  const additionalInterfaces = rewriteList(card.additionalInterfaces);
  const supportedInterfaces = rewriteList(card.supportedInterfaces);
  if (!changed) return card;
  const copy: CardJson = { ...card };
  if ('url' in card) copy.url = url;
  if ('additionalInterfaces' in card) copy.additionalInterfaces = additionalInterfaces;
  if ('supportedInterfaces' in card) copy.supportedInterfaces = supportedInterfaces;
  return copy as T;
}
