import { describe, expect, it } from 'vitest';
import { createRequestPayload, parseQueryParamsString } from './payload';
import { buildUrl, serializeParams } from './query';

describe('createRequestPayload', () => {
  const build = () =>
    createRequestPayload()
      .filter({ field: 'status', condition: 'in', value: ['A', 'B'] })
      .ordering({ field: 'name', direction: '-' })
      .pagination({ offset: 0, limit: 12 });

  it('should put the page first and write filters and ordering in their bracket forms', () => {
    expect(build().toString({ encode: false })).toBe(
      'offset=0&limit=12&filter=status[in][A,B]&ordering=[-name]',
    );
    expect(build().toString()).toBe(
      encodeURIComponent('offset=0&limit=12&filter=status[in][A,B]&ordering=[-name]'),
    );
  });

  it('should drop empty values recursively and filters without a value', () => {
    const payload = createRequestPayload({
      filter: [
        { field: 'status', condition: 'eq', value: '' },
        { field: 'kind', condition: 'in', value: [] },
        { field: 'meta', condition: 'eq', value: { team: 'core', none: '' } },
        { field: 'n', condition: 'ge', value: 0 },
      ],
      ordering: [],
      search: '',
      extra: { nested: { gone: NaN } },
      pagination: { offset: 24, limit: 12 },
    });
    expect(payload.toObject()).toEqual({
      filter: [
        { field: 'meta', condition: 'eq', value: { team: 'core' } },
        { field: 'n', condition: 'ge', value: 0 },
      ],
      pagination: { offset: 24, limit: 12 },
    });
    expect(payload.toString({ encode: false })).toBe(
      'offset=24&limit=12&filter=meta[eq]team:core;n[ge]0',
    );
  });
});

describe('parseQueryParamsString', () => {
  it('should read back what the builder wrote', () => {
    const text = encodeURIComponent(
      'offset=0&limit=12&filter=status[in][A,B];owner[eq]team:core,n:2;name[cn];done[eq]true&ordering=[-name,createdAt]&search=abc&ids=[1,2]&blank=',
    );
    expect(parseQueryParamsString(text)).toEqual({
      pagination: { offset: 0, limit: 12 },
      filter: [
        { field: 'status', condition: 'in', value: ['A', 'B'] },
        { field: 'owner', condition: 'eq', value: { team: 'core', n: 2 } },
        { field: 'done', condition: 'eq', value: true },
      ],
      ordering: [
        { field: 'name', direction: '-' },
        { field: 'createdAt', direction: '+' },
      ],
      search: 'abc',
      ids: [1, 2],
    });
  });
});

describe('query serialisation', () => {
  it('should use the repeat form, RFC 3986 encoding and skip absent values', () => {
    expect(
      serializeParams({ statuses: ['A B', "it's"], skip: undefined, none: null, empty: '', n: 0 }),
    ).toBe('statuses=A%20B&statuses=it%27s&empty=&n=0');
  });

  it('should join base, path and query', () => {
    expect(buildUrl('https://h/api/', '/x', 'a=1')).toBe('https://h/api/x?a=1');
    expect(buildUrl('', '/u-api/x', '')).toBe('/u-api/x');
    expect(buildUrl('https://h/api', 'https://other/y?z=1', 'a=1')).toBe('https://other/y?z=1&a=1');
  });
});
