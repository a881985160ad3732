import hljs from 'highlight.js/lib/core';

/**
 * Syntax highlighting of code boxes. Only highlight.js's core is in the chat's code; each language
 * is fetched as its own small chunk the first time a code box names it, and the box is drawn as
 * plain text until then (the same characters in the same monospace font, so nothing moves when the
 * colours arrive).
 */

/** The name of code without a language; it is never highlighted. */
const PLAIN_TEXT = 'plaintext';

/**
 * Fence names that are not file names of highlight.js languages. Registered languages also answer
 * to their aliases, but a language must be known by its own name before it can be fetched.
 */
const ALIASES: Record<string, string> = {
  'c#': 'csharp',
  'c++': 'cpp',
  cc: 'cpp',
  cjs: 'javascript',
  cs: 'csharp',
  golang: 'go',
  h: 'c',
  hpp: 'cpp',
  html: 'xml',
  js: 'javascript',
  jsonc: 'json',
  jsx: 'javascript',
  kt: 'kotlin',
  md: 'markdown',
  mjs: 'javascript',
  plain: PLAIN_TEXT,
  ps1: 'powershell',
  py: 'python',
  rb: 'ruby',
  rs: 'rust',
  sh: 'bash',
  shell: 'bash',
  svg: 'xml',
  text: PLAIN_TEXT,
  ts: 'typescript',
  tsx: 'typescript',
  txt: PLAIN_TEXT,
  yml: 'yaml',
  zsh: 'bash',
};

type LanguageModule = { default: Parameters<typeof hljs.registerLanguage>[1] };

const onDemand = import.meta.glob<LanguageModule>([
  '../../../node_modules/highlight.js/es/languages/*.js',
  // The package's deprecated "name.js.js" re-exports.
  '!../../../node_modules/highlight.js/es/languages/*.js.js',
]);

function moduleFor(name: string): (() => Promise<LanguageModule>) | undefined {
  if (!/^[a-z0-9-]+$/.test(name)) return undefined;
  return onDemand[`../../../node_modules/highlight.js/es/languages/${name}.js`];
}

const loading = new Map<string, Promise<boolean>>();

/** The fence's language as highlight.js names it: lower case, aliases resolved, "plaintext" when none. */
export function normaliseLanguage(language: string | undefined): string {
  const name = (language ?? '').trim().toLowerCase();
  if (name === '') return PLAIN_TEXT;
  return Object.hasOwn(ALIASES, name) ? ALIASES[name]! : name;
}

/** Whether a code box in `language` can be drawn finally now: plain text, or a loaded language. */
export function isLanguageReady(language: string): boolean {
  return language === PLAIN_TEXT || hljs.getLanguage(language) !== undefined;
}

/**
 * Loads a language on its first use. Resolves to whether highlighting is possible now; a language
 * highlight.js does not know (and plain text) resolves to false and is drawn as plain text.
 */
export function loadLanguage(language: string): Promise<boolean> {
  if (language === PLAIN_TEXT) return Promise.resolve(false);
  if (hljs.getLanguage(language) !== undefined) return Promise.resolve(true);
  let pending = loading.get(language);
  if (!pending) {
    const load = moduleFor(language);
    pending = load
      ? load()
          .then((module) => {
            hljs.registerLanguage(language, module.default);
            return true;
          })
          .catch(() => {
            // A chunk that failed to arrive may arrive on a later try.
            loading.delete(language);
            return false;
          })
      : Promise.resolve(false);
    loading.set(language, pending);
  }
  return pending;
}

/** HTML of the highlighted code (escaped by highlight.js), or undefined when it is drawn plain. */
export function highlightToHtml(code: string, language: string): string | undefined {
  if (language === PLAIN_TEXT || hljs.getLanguage(language) === undefined) return undefined;
  return hljs.highlight(code, { language, ignoreIllegals: true }).value;
}
