import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// Imports flow one way in the UI: kit, i18n, host and config depend on nothing of ours; storage
// (the app store file) sits beside host and builds on it; auth and platform build on host and
// storage; conversation on platform and auth; screens on those; shell, with the composition root,
// on everything.
const UI_AREAS = [
  'kit',
  'i18n',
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
const SCREEN_FOUNDATION = ['host', 'config', 'storage', 'auth', 'platform', 'kit', 'i18n'];
const ALLOWED = {
  kit: ['config'],
  i18n: ['config'],
  host: ['config'],
  config: [],
  storage: ['host', 'config'],
  auth: ['host', 'config', 'storage', 'kit', 'i18n'],
  platform: ['host', 'config', 'storage'],
  conversation: ['host', 'config', 'storage', 'auth', 'platform'],
  settings: SCREEN_FOUNDATION,
  chat: [...SCREEN_FOUNDATION, 'conversation', 'settings'],
  catalog: [...SCREEN_FOUNDATION, 'conversation', 'settings', 'chat'],
  shell: UI_AREAS,
};

function layerRule(area) {
  const forbidden = UI_AREAS.filter((other) => other !== area && !ALLOWED[area].includes(other));
  return {
    files: [`ui/${area}/**/*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: forbidden.map((other) => ({
            group: [`**/${other}`, `**/${other}/**`],
            message: `ui/${area} must not import from ui/${other}: imports flow kit/i18n/host/storage -> auth/platform -> conversation -> screens -> shell.`,
          })),
        },
      ],
    },
  };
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
  ...UI_AREAS.map(layerRule),
);
