/**
 * The platform's list-query string: `offset=0&limit=12&filter=status[in][A,B]&ordering=[-name]`,
 * built by `createRequestPayload` and read back by `parseQueryParamsString`.
 */

export type FilterCondition =
  'eq' | 'nq' | 'lt' | 'le' | 'gt' | 'ge' | 'cn' | 'nc' | 'sw' | 'in' | 'ni';
export type FilterValue = unknown;

export interface FilterItem {
  field: string;
  condition: FilterCondition;
  value: FilterValue;
}
export interface OrderingItem {
  field: string;
  direction: '+' | '-';
}
export interface Page {
  offset?: number;
  limit?: number;
}

export interface RequestPayloadSpec {
  filter?: FilterItem[];
  ordering?: OrderingItem[];
  pagination?: Page;
  search?: string;
  [key: string]: unknown;
}

export interface RequestPayload {
  toObject(): RequestPayloadSpec;
  toString(options?: { encode?: boolean }): string;
}

export interface RequestPayloadBuilder extends RequestPayload {
  filter(items: FilterItem | FilterItem[]): RequestPayloadBuilder;
  ordering(items: OrderingItem | OrderingItem[]): RequestPayloadBuilder;
  pagination(page: Page): RequestPayloadBuilder;
  search(text: string): RequestPayloadBuilder;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** Drops absent values, NaN, empty strings, and lists and maps that are (or become) empty. */
function compact(value: unknown): unknown {
  if (value === undefined || value === null) return undefined;
  if (typeof value === 'number' && Number.isNaN(value)) return undefined;
  if (typeof value === 'string') return value === '' ? undefined : value;
  if (Array.isArray(value)) {
    const items = value.map(compact).filter((item) => item !== undefined);
    return items.length ? items : undefined;
  }
  if (isPlainObject(value)) {
    const out: Record<string, unknown> = {};
    for (const [key, item] of Object.entries(value)) {
      const kept = compact(item);
      if (kept !== undefined) out[key] = kept;
    }
    return Object.keys(out).length ? out : undefined;
  }
  return value;
}

function compactSpec(spec: RequestPayloadSpec): RequestPayloadSpec {
  const out: RequestPayloadSpec = {};
  for (const [key, value] of Object.entries(spec)) {
    let kept: unknown;
    if (key === 'filter' && Array.isArray(value)) {
      // A filter whose value is empty says nothing; the whole item goes.
      kept = compact(
        (value as FilterItem[])
          .filter((item) => compact(item?.value) !== undefined)
          .map((item) => ({ ...item, value: compact(item.value) })),
      );
    } else {
      kept = compact(value);
    }
    if (kept !== undefined) out[key] = kept;
  }
  return out;
}

function formatValue(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(formatValue).join(',')}]`;
  if (isPlainObject(value))
    return Object.entries(value)
      .map(([k, v]) => `${k}:${formatValue(v)}`)
      .join(',');
  return String(value);
}

function formatFilter(items: FilterItem[]): string {
  return items
    .map((item) => {
      const listCondition = item.condition === 'in' || item.condition === 'ni';
      const value =
        Array.isArray(item.value) && listCondition
          ? `[${item.value.map(formatValue).join(',')}]`
          : isPlainObject(item.value)
            ? formatValue(item.value)
            : Array.isArray(item.value)
              ? item.value.map(formatValue).join(',')
              : String(item.value);
      return `${item.field}[${item.condition}]${value}`;
    })
    .join(';');
}

function specToString(spec: RequestPayloadSpec, encode = true): string {
  const compacted = compactSpec(spec);
  const entries: [string, string][] = [];
  const page = compacted.pagination;
  if (page?.offset !== undefined) entries.push(['offset', String(page.offset)]);
  if (page?.limit !== undefined) entries.push(['limit', String(page.limit)]);
  for (const [key, value] of Object.entries(compacted)) {
    if (key === 'pagination') continue;
    if (key === 'filter') entries.push([key, formatFilter(value as FilterItem[])]);
    else if (key === 'ordering')
      entries.push([
        key,
        `[${(value as OrderingItem[]).map((o) => `${o.direction}${o.field}`).join(',')}]`,
      ]);
    else entries.push([key, formatValue(value)]);
  }
  const text = entries.map(([key, value]) => `${key}=${value}`).join('&');
  return encode ? encodeURIComponent(text) : text;
}

function payloadOf(spec: RequestPayloadSpec): RequestPayload {
  return {
    toObject: () => compactSpec(spec),
    toString: (options) => specToString(spec, options?.encode ?? true),
  };
}

export function createRequestPayload(): RequestPayloadBuilder;
export function createRequestPayload(spec: RequestPayloadSpec): RequestPayload;
export function createRequestPayload(
  spec?: RequestPayloadSpec,
): RequestPayload | RequestPayloadBuilder {
  if (spec) return payloadOf(spec);
  const built: RequestPayloadSpec = {};
  const builder: RequestPayloadBuilder = {
    filter(items) {
      built.filter = [...(built.filter ?? []), ...(Array.isArray(items) ? items : [items])];
      return builder;
    },
    ordering(items) {
      built.ordering = [...(built.ordering ?? []), ...(Array.isArray(items) ? items : [items])];
      return builder;
    },
    pagination(page) {
      built.pagination = { ...page };
      return builder;
    },
    search(text) {
      built.search = text;
      return builder;
    },
    ...payloadOf(built),
  };
  return builder;
}

const MAP_PATTERN = /^[A-Za-z0-9]+:[,A-Za-z0-9]/;

function parseScalar(text: string): unknown {
  const trimmed = text.trim();
  if (trimmed === '') return undefined;
  if (trimmed === 'true') return true;
  if (trimmed === 'false') return false;
  const number = Number(trimmed);
  if (!Number.isNaN(number)) return number;
  return text;
}

/** A value of the query text: a list in brackets, a k:v map, a number, a boolean or the text. */
export function parseQueryValue(text: string): unknown {
  if (text === '') return undefined;
  if (text.startsWith('[') && text.endsWith(']')) {
    try {
      return JSON.parse(text);
    } catch {
      const inner = text.slice(1, -1);
      return inner === '' ? [] : inner.split(',').map((part) => part.trim());
    }
  }
  if (MAP_PATTERN.test(text)) {
    const map: Record<string, unknown> = {};
    for (const pair of text.split(',')) {
      const at = pair.indexOf(':');
      if (at <= 0) continue;
      map[pair.slice(0, at)] = parseScalar(pair.slice(at + 1));
    }
    return map;
  }
  return parseScalar(text);
}

function isEmptyParsed(value: unknown): boolean {
  return (
    value === undefined ||
    (Array.isArray(value) && value.length === 0) ||
    (isPlainObject(value) && Object.keys(value).length === 0)
  );
}

const FILTER_ITEM = /([\w.]+)\[(\w+)\]([^;]*)/g;

export function parseQueryParamsString(query: string): RequestPayloadSpec {
  let text = query.startsWith('?') ? query.slice(1) : query;
  try {
    text = decodeURIComponent(text);
  } catch {
    // Malformed percent-encoding: read the text as it stands.
  }
  const out: RequestPayloadSpec = {};
  for (const part of text.split('&')) {
    const at = part.indexOf('=');
    if (at < 0) continue;
    const key = part.slice(0, at);
    const value = part.slice(at + 1);
    if (!key || value === '') continue;
    if (key === 'ordering') {
      const inner = value.startsWith('[') && value.endsWith(']') ? value.slice(1, -1) : value;
      out.ordering = inner
        .split(',')
        .map((item) => item.trim())
        .filter(Boolean)
        .map((item) =>
          item.startsWith('-') || item.startsWith('+')
            ? { field: item.slice(1), direction: item.startsWith('-') ? '-' : '+' }
            : { field: item, direction: '+' },
        );
    } else if (key === 'filter') {
      const items: FilterItem[] = [];
      for (const match of value.matchAll(FILTER_ITEM)) {
        const parsed = parseQueryValue(match[3] ?? '');
        if (isEmptyParsed(parsed)) continue;
        items.push({ field: match[1]!, condition: match[2] as FilterCondition, value: parsed });
      }
      out.filter = items;
    } else if (key === 'offset' || key === 'limit') {
      out.pagination = { ...out.pagination, [key]: Number(value) };
    } else {
      out[key] = parseQueryValue(value);
    }
  }
  return out;
}
