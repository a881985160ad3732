import hljs from 'highlight.js/lib/core';
import bash from 'highlight.js/lib/languages/bash';
import c from 'highlight.js/lib/languages/c';
import cpp from 'highlight.js/lib/languages/cpp';
import csharp from 'highlight.js/lib/languages/csharp';
import css from 'highlight.js/lib/languages/css';
import diff from 'highlight.js/lib/languages/diff';
import go from 'highlight.js/lib/languages/go';
import java from 'highlight.js/lib/languages/java';
import javascript from 'highlight.js/lib/languages/javascript';
import json from 'highlight.js/lib/languages/json';
import markdown from 'highlight.js/lib/languages/markdown';
import plaintext from 'highlight.js/lib/languages/plaintext';
import python from 'highlight.js/lib/languages/python';
import rust from 'highlight.js/lib/languages/rust';
import sql from 'highlight.js/lib/languages/sql';
import typescript from 'highlight.js/lib/languages/typescript';
import xml from 'highlight.js/lib/languages/xml';
import yaml from 'highlight.js/lib/languages/yaml';

/**
 * Syntax highlighting of code boxes. The languages agents answer in most often are built in;
 * any other language highlight.js knows is fetched as its own small chunk the first time a code
 * box asks for it, and the box is drawn plain until then.
 */

const COMMON = {
  bash,
  c,
  cpp,
  csharp,
  css,
  diff,
  go,
  java,
  javascript,
  json,
  markdown,
  plaintext,
  python,
  rust,
  sql,
  typescript,
  xml,
  yaml,
};
for (const [name, language] of Object.entries(COMMON)) hljs.registerLanguage(name, language);

type LanguageModule = { default: Parameters<typeof hljs.registerLanguage>[1] };

const onDemand = import.meta.glob<LanguageModule>(
  '../../../node_modules/highlight.js/es/languages/*.js',
);

function moduleFor(name: string): (() => Promise<LanguageModule>) | undefined {
  if (!/^[a-z0-9-]+$/.test(name)) return undefined;
  return onDemand[`../../../node_modules/highlight.js/es/languages/${name}.js`];
}

const loading = new Map<string, Promise<boolean>>();

/** The fence's language as highlight.js names it: lower case, aliases resolved, "plaintext" when none. */
export function normaliseLanguage(language: string | undefined): string {
  const name = (language ?? '').trim().toLowerCase();
  return name === '' ? 'plaintext' : name;
}

export function isLanguageReady(language: string): boolean {
  return hljs.getLanguage(language) !== undefined;
}

/**
 * Loads a language that is not built in. Resolves to whether highlighting is possible now;
 * a language highlight.js does not know resolves to false and is drawn as plain text.
 */
export function loadLanguage(language: string): Promise<boolean> {
  if (isLanguageReady(language)) return Promise.resolve(true);
  let pending = loading.get(language);
  if (!pending) {
    const load = moduleFor(language);
    pending = load
      ? load()
          .then((module) => {
            hljs.registerLanguage(language, module.default);
            return true;
          })
          .catch(() => false)
      : Promise.resolve(false);
    loading.set(language, pending);
  }
  return pending;
}

/** HTML of the highlighted code (escaped by highlight.js), or undefined when the language is not loaded. */
export function highlightToHtml(code: string, language: string): string | undefined {
  if (!isLanguageReady(language)) return undefined;
  return hljs.highlight(code, { language, ignoreIllegals: true }).value;
}
