import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { hasText } from './i18n';
import { listKeys } from './keys';
import { en } from './resources/en';
import { ru } from './resources/ru';

// happy-dom replaces URL, so the folder comes from the module path rather than a file URL.
const UI_ROOT = dirname(dirname(new URL(import.meta.url).pathname));

// Lookups that carry a default text for a key the tables deliberately lack.
const KEYS_WITH_DEFAULT_ONLY = new Set(['sidebar.chats.rename.placeholder', 'chat.sources']);

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === 'node_modules' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

/** Literal keys at lookup call sites: t('a.b'), translate('a.b'), hasText('a.b'), i18nKey="a.b". */
function keysUsedBy(source: string): string[] {
  const patterns = [
    /(?:\bt|\btranslate|\bhasText)\(\s*(['"`])([A-Za-z][\w.]*)\1/g,
    /\bi18nKey\s*[=:]\s*\{?\s*(['"`])([A-Za-z][\w.]*)\1/g,
  ];
  return patterns.flatMap((pattern) =>
    [...source.matchAll(pattern)].map((match) => match[2] ?? ''),
  );
}

describe('text tables', () => {
  it('hold the same keys in both languages, none of them empty', () => {
    const ruKeys = listKeys(ru);
    expect(ruKeys.length).toBeGreaterThan(0);
    expect([...listKeys(en)].sort()).toEqual([...ruKeys].sort());
    const texts = (table: object) =>
      ruKeys.map((key) =>
        key
          .split('.')
          .reduce<unknown>((node, name) => (node as Record<string, unknown>)[name], table),
      );
    expect(texts(ru).every((text) => typeof text === 'string' && text.length > 0)).toBe(true);
    expect(texts(en).every((text) => typeof text === 'string' && text.length > 0)).toBe(true);
  });

  it('use the same placeholders and link tags in both languages', () => {
    const marks = (text: string) =>
      [...text.matchAll(/\{\{\w+\}\}|<\/?\w+>/g)].map((m) => m[0]).sort();
    for (const key of listKeys(ru)) {
      const pick = (table: object) =>
        key
          .split('.')
          .reduce<unknown>(
            (node, name) => (node as Record<string, unknown>)[name],
            table,
          ) as string;
      expect(marks(pick(en)), key).toEqual(marks(pick(ru)));
    }
  });

  it('cover every key that a screen looks up', () => {
    const missing: string[] = [];
    for (const file of sourceFiles(UI_ROOT)) {
      if (file.includes(`${join(UI_ROOT, 'i18n')}/`)) continue;
      for (const key of keysUsedBy(readFileSync(file, 'utf8'))) {
        if (!key.includes('.') && key !== 'developedBy') continue;
        if (!KEYS_WITH_DEFAULT_ONLY.has(key) && !hasText(key))
          missing.push(`${relative(UI_ROOT, file)}: ${key}`);
      }
    }
    expect(missing).toEqual([]);
  });
});
