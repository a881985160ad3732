import { describe, expect, it } from 'vitest';
import { highlightToHtml, isLanguageReady, loadLanguage, normaliseLanguage } from './highlight';

describe('code highlighting', () => {
  it('fetches a language on its first use and draws it plain until then', async () => {
    expect(isLanguageReady('ruby')).toBe(false);
    expect(highlightToHtml('def x; end', 'ruby')).toBeUndefined();
    expect(await loadLanguage('ruby')).toBe(true);
    expect(highlightToHtml('def x; end', 'ruby')).toContain('hljs-keyword');
  });

  it.each([
    ['js', 'javascript', 'const x = 1', 'hljs-keyword'],
    ['C++', 'cpp', 'int x = 1;', 'hljs-type'],
    [' Py ', 'python', 'x = 1', 'hljs-number'],
  ])('fetches the language an alias %j names', async (fence, name, code, mark) => {
    expect(normaliseLanguage(fence)).toBe(name);
    expect(await loadLanguage(name)).toBe(true);
    expect(highlightToHtml(code, name)).toContain(mark);
  });

  it.each([
    ['no language', undefined, 'plaintext'],
    ['plain text by another name', 'txt', 'plaintext'],
    ['an unknown language', 'no-such-language', 'no-such-language'],
    ['a path-like name', '../../secret', '../../secret'],
    ['an inherited name', 'constructor', 'constructor'],
  ])('draws %s as plain text', async (_case, fence, name) => {
    const language = normaliseLanguage(fence);
    expect(language).toBe(name);
    expect(await loadLanguage(language)).toBe(false);
    expect(highlightToHtml('x', language)).toBeUndefined();
  });
});
