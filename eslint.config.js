import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// Imports flow one way in the UI: kit, i18n, encoding and config depend on nothing of ours; host
// (the desktop host's bridge and the browser's stand-in) on encoding and config; storage (the app
// store file) sits beside host; auth and platform build on storage; conversation on platform and
// auth; screens on those; shell, with the composition root, on everything.
//
// The host is one object that the composition root (ui/shell/root) gets from ui/host and hands
// down; below the root a layer names the host's facilities by their types (ui/host/types, a module
// of types only) and never imports anything else of ui/host, so no module there can reach the
// host's implementation, pick a transport or ask which host it runs in. Tests and their helpers
// (testing/ folders) build their own graph and may use the fake host of ui/host/testing.
const UI_AREAS = [
  'kit',
  'i18n',
  'encoding',
  'host',
  'config',
  'storage',
  'auth',
  'platform',
  'conversation',
  'chat',
  'catalog',
  'settings',
  'shell',
];
// The screens build on the same foundation; each later screen may also use the ones before it.
const SCREEN_FOUNDATION = [
  'host',
  'config',
  'encoding',
  'storage',
  'auth',
  'platform',
  'kit',
  'i18n',
];
const ALLOWED = {
  kit: ['config'],
  i18n: ['config'],
  encoding: [],
  host: ['config', 'encoding'],
  config: [],
  storage: ['host', 'config'],
  auth: ['host', 'config', 'encoding', 'storage', 'kit', 'i18n'],
  platform: ['host', 'config', 'encoding', 'storage'],
  conversation: ['host', 'config', 'encoding', 'storage', 'auth', 'platform'],
  settings: SCREEN_FOUNDATION,
  chat: [...SCREEN_FOUNDATION, 'conversation', 'settings'],
  catalog: [...SCREEN_FOUNDATION, 'conversation', 'settings', 'chat'],
  shell: UI_AREAS,
};

const TESTS = ['ui/**/*.test.{ts,tsx}', 'ui/**/testing/**/*.{ts,tsx}'];

function layerPatterns(area) {
  const forbidden = UI_AREAS.filter((other) => other !== area && !ALLOWED[area].includes(other));
  return forbidden.map((other) => ({
    group: [`**/${other}`, `**/${other}/**`],
    message: `ui/${area} must not import from ui/${other}: imports flow kit/i18n/host/storage -> auth/platform -> conversation -> screens -> shell.`,
  }));
}

/** Below the root only the host's types; tests may add the fake host. */
function hostPattern(forTests) {
  return {
    regex: forTests ? '(^|/)host(/(?!types$|testing/).*)?$' : '(^|/)host(/(?!types$).*)?$',
    message:
      'Only the composition root (ui/shell/root) imports ui/host; below it, take the host (or the facility you need) from the services and name it with the types of ui/host/types.',
  };
}

function layerRules(area) {
  const restricted = (patterns) => ({ 'no-restricted-imports': ['error', { patterns }] });
  // The shell's rooms are held to it below (its root is the one importer of ui/host).
  const guardsHost = area !== 'host' && area !== 'shell' && ALLOWED[area].includes('host');
  const configs = [
    {
      files: [`ui/${area}/**/*.{ts,tsx}`],
      rules: restricted([...layerPatterns(area), ...(guardsHost ? [hostPattern(false)] : [])]),
    },
  ];
  if (guardsHost) {
    configs.push({
      files: TESTS.map((glob) => glob.replace('ui/**', `ui/${area}/**`)),
      rules: restricted([...layerPatterns(area), hostPattern(true)]),
    });
  }
  return configs;
}

export default tseslint.config(
  { ignores: ['build/**', 'node_modules/**', 'dist/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // Unused arguments named with a leading underscore document an interface shape.
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_' },
      ],
    },
  },
  ...UI_AREAS.flatMap(layerRules),
  // The shell's rooms below the root (chrome, sidebar, search, routes) and the page's entry are
  // held to the host rule too; the root itself is the one importer of ui/host.
  {
    files: ['ui/shell/**/*.{ts,tsx}', 'ui/*.{ts,tsx}'],
    ignores: ['ui/shell/root/**', ...TESTS],
    rules: { 'no-restricted-imports': ['error', { patterns: [hostPattern(false)] }] },
  },
  {
    files: TESTS.map((glob) => glob.replace('ui/**', 'ui/shell/**')),
    ignores: ['ui/shell/root/**'],
    rules: { 'no-restricted-imports': ['error', { patterns: [hostPattern(true)] }] },
  },
  // Which host the page runs in is asked once, in ui/host: nothing else looks for the bridge.
  {
    files: ['ui/**/*.{ts,tsx}'],
    ignores: ['ui/host/**', ...TESTS],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: "MemberExpression[property.name='__ZENTROVA_HOST__']",
          message:
            "Only ui/host looks for the desktop host's bridge; take the host from the services.",
        },
        {
          selector: "Identifier[name='isDesktopHost']",
          message:
            'Only ui/host asks which host the page runs in; read host.kind from the services.',
        },
      ],
    },
  },
  // The host's types are importable everywhere because they hold nothing else.
  {
    files: ['ui/host/types.ts'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector:
            'Program > :not(ImportDeclaration[importKind="type"], TSInterfaceDeclaration, TSTypeAliasDeclaration, ExportNamedDeclaration[exportKind="type"])',
          message: 'ui/host/types holds types only: every layer imports it.',
        },
      ],
    },
  },
);
