// Mutation testing over one folder of ui/ or localplatform/ (`make mutate DIR=...`, scripts/mutate).
// A tool to find the rules the tests of a folder do not hold, not a gate: no score is required.
// scripts/mutate sets the folder, the files and the output paths through the environment, so that
// each folder keeps its own incremental file and report under build/mutation/.
const dir = process.env.MUTATE_DIR;
if (!dir) throw new Error('stryker: run it through `make mutate DIR=<folder>`');
const files = (process.env.MUTATE_FILES ?? '').split(/\s+/).filter(Boolean);
const out = `build/mutation/${dir.replaceAll('/', '-')}`;
// scripts/mutate writes a TypeScript project of the folder alone (and what it imports): checking
// each mutant against the whole repository's project took most of the run's time.
const tsconfig = `${out}/tsconfig.json`;

/** @type {import('@stryker-mutator/api/core').PartialStrykerOptions} */
export default {
  testRunner: 'vitest',
  // The folder's own tests (they sit beside the code): all run once, then for each mutant those
  // that cover it. The whole suite for every mutant would take hours on a shared machine.
  vitest: { configFile: 'stryker.vitest.config.ts', related: false },
  checkers: ['typescript'],
  tsconfigFile: tsconfig,
  typescriptChecker: { prioritizePerformanceOverAccuracy: true },
  coverageAnalysis: 'perTest',
  mutate: files.length
    ? files.map((file) => `${dir}/${file}`)
    : [
        `${dir}/**/*.{ts,tsx}`,
        '!**/*.test.{ts,tsx}',
        '!**/testing/**',
        '!**/*.d.ts',
        '!**/index.ts',
      ],
  incremental: true,
  incrementalFile: `${out}/incremental.json`,
  reporters: ['html', 'clear-text', 'progress'],
  htmlReporter: { fileName: `${out}/index.html` },
  clearTextReporter: { allowColor: false, logTests: false, reportScoreTable: true },
  tempDirName: 'build/stryker-tmp',
  // The sandbox needs the sources, the configs and node_modules (linked), not the host or builds;
  // of build/ only the folder's TypeScript project.
  ignorePatterns: [
    '/build/*',
    '!/build/mutation/',
    '/build/mutation/*',
    `!/${out}/`,
    `/${out}/*`,
    `!/${tsconfig}`,
    // Anchored at the top: ui/i18n/resources is source.
    '/host',
    '/packaging',
    '/resources',
    '/dist',
    '/.vite',
  ],
  concurrency: Number(process.env.MUTATE_CONCURRENCY ?? 1),
  timeoutMS: 20000,
  cleanTempDir: 'always',
  thresholds: { high: 100, low: 0, break: null },
};
