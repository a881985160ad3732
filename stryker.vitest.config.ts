/**
 * The test configuration of `make mutate`: the repository's own, narrowed to the tests of the
 * folder under mutation (MUTATE_DIR, set by scripts/mutate). Stryker runs those tests once to see
 * which cover each mutant, then only those for each mutant. Selecting them by the import graph
 * instead would miss every test that reaches the code through a lazily imported module.
 */
import { defineConfig } from 'vitest/config';
import base from './vitest.config';

type Project = { test?: { include?: string[] } } & Record<string, unknown>;

const dir = process.env.MUTATE_DIR;
if (!dir) throw new Error('stryker.vitest.config: run it through `make mutate DIR=<folder>`');

const projects = ((base.test?.projects ?? []) as Project[]).flatMap((project) => {
  const include = (project.test?.include ?? []).flatMap((pattern) => {
    // "ui/**/*.test.ts" holds the tests of "ui/chat" as "ui/chat/**/*.test.ts".
    const root = pattern.slice(0, pattern.indexOf('/**/'));
    return dir === root || dir.startsWith(`${root}/`)
      ? [`${dir}${pattern.slice(root.length)}`]
      : [];
  });
  return include.length > 0 ? [{ ...project, test: { ...project.test, include } }] : [];
});

type Projects = NonNullable<typeof base.test>['projects'];

export default defineConfig({ ...base, test: { ...base.test, projects: projects as Projects } });
