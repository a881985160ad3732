import { describe, expect, it } from 'vitest';
import { highlightToHtml, isLanguageReady, loadLanguage, normaliseLanguage } from './highlight';

describe('code highlighting', () => {
  it('has the common languages at once and fetches others on first use', async () => {
    expect(highlightToHtml('x = 1', 'python')).toContain('hljs-number');
    expect(isLanguageReady('ruby')).toBe(false);
    expect(await loadLanguage('ruby')).toBe(true);
    expect(highlightToHtml('def x; end', 'ruby')).toContain('hljs-keyword');
  });

  it.each([
    ['no language', undefined, 'plaintext'],
    ['an unknown language', 'no-such-language', 'no-such-language'],
    ['a path-like name', '../../secret', '../../secret'],
  ])('draws %s as plain text', async (_case, fence, name) => {
    const language = normaliseLanguage(fence);
    expect(language).toBe(name);
    if (language !== 'plaintext') expect(await loadLanguage(language)).toBe(false);
  });
});
