import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// Imports flow one way in the UI: kit, i18n, host and config depend on nothing of ours; auth and
// platform build on host; conversation on platform and auth; screens on those; shell on everything.
const UI_AREAS = ['kit', 'i18n', 'host', 'config', 'auth', 'platform', 'conversation', 'chat', 'catalog', 'settings', 'shell'];
const ALLOWED = {
  kit: ['config'],
  i18n: ['config'],
  host: ['config'],
  config: [],
  auth: ['host', 'config', 'kit', 'i18n'],
  platform: ['host', 'config', 'auth'],
  conversation: ['host', 'config', 'auth', 'platform'],
  settings: ['host', 'config', 'auth', 'platform', 'kit', 'i18n'],
  chat: ['host', 'config', 'auth', 'platform', 'conversation', 'kit', 'i18n', 'settings'],
  catalog: ['host', 'config', 'auth', 'platform', 'conversation', 'kit', 'i18n', 'settings', 'chat'],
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
            message: `ui/${area} must not import from ui/${other}: imports flow kit/i18n/host -> auth/platform -> conversation -> screens -> shell.`,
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
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  ...UI_AREAS.map(layerRule),
);
