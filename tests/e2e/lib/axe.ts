/**
 * The accessibility engine axe-core run over pages of the real desktop host: the findings printed
 * (a contrast finding with its colours and ratio), and a start of the host for one user in each
 * theme, which the accessibility suites share.
 */
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe } from 'node:test';
import { DesktopUser } from './desktop-user';
import type { HostSession } from './host';
import { startPlatform, type PlatformProcess } from './platform';

export const WAIT_MS = 60_000;
const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

export interface Finding {
  id: string;
  impact: string | null;
  help: string;
  /** The first nodes found, each with the colours and ratio for a contrast finding. */
  targets: string[];
}

const IMPACTS = ['minor', 'moderate', 'serious', 'critical'];

export interface AuditOptions {
  /**
   * Also checks that each accessible name given by a label holds the element's visible words
   * ("label-content-name-mismatch"), a rule the engine leaves off by default.
   */
  labelInName?: boolean;
}

/**
 * Runs axe-core over the whole page, prints every finding and answers those of at least `least`
 * impact (critical and serious by default; the engine is loaded once).
 */
export async function audit(
  session: HostSession,
  where: string,
  least: 'serious' | 'moderate' = 'serious',
  options: AuditOptions = {},
): Promise<Finding[]> {
  await session.execute(`if (!window.axe) { ${AXE_SOURCE} } return true;`);
  const findings = await session.executeAsync<Finding[]>(
    `
    const done = arguments[arguments.length - 1];
    window.axe.run(document, {
      resultTypes: ['violations'],
      rules: { 'label-content-name-mismatch': { enabled: arguments[0] } },
    }).then(
      (result) => done(result.violations.map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        // One node for each pair of colours, so every failing colour shows.
        targets: [...new Map(v.nodes.map((node) => {
          const data = node.any.concat(node.all, node.none).find((check) => check.data && check.data.contrastRatio)?.data;
          const colours = data
            ? \` (\${data.fgColor} on \${data.bgColor}: \${data.contrastRatio}, \${data.fontSize} \${data.fontWeight})\`
            : '';
          return [colours || String(node.target), String(node.target) + colours];
        })).values()].slice(0, 12),
      }))),
      (error) => done([{ id: 'axe-error', impact: 'critical', help: String(error), targets: [] }]),
    );`,
    options.labelInName === true,
  );
  for (const finding of findings) {
    console.log(
      `axe ${where}: ${finding.impact} ${finding.id} (${finding.help}) at ${finding.targets.join(' | ')}`,
    );
  }
  if (findings.length === 0) console.log(`axe ${where}: no findings`);
  return findings.filter(
    (finding) => IMPACTS.indexOf(finding.impact ?? '') >= IMPACTS.indexOf(least),
  );
}

export const clickText = (session: HostSession, selector: string, text: string) =>
  session.waitFor(
    `const target = [...document.querySelectorAll(${JSON.stringify(selector)})]
       .find((el) => el.textContent.trim() === ${JSON.stringify(text)});
     if (!target) return false;
     target.click();
     return true;`,
    WAIT_MS,
  );

/**
 * Loads `path` as a new page and waits for the element of `testId` on it (not on the page it
 * replaces, which may show the same route: the old page carries a mark the new one lacks).
 */
export async function open(session: HostSession, path: string, testId: string): Promise<void> {
  await session.execute(`window.__replacedPage = true; location.assign(arguments[0]);`, path);
  await session.waitFor(
    `return !window.__replacedPage && location.pathname + location.search === ${JSON.stringify(path)} && !!document.querySelector('[data-testid="${testId}"]');`,
    WAIT_MS,
  );
}

/** Lets fades and springs come to rest, so colours are measured as they stay. */
export const settle = () => new Promise((done) => setTimeout(done, 1_500));

/**
 * Declares `tests` once for each theme, against a host signed in on the catalog in that theme; the
 * local platform and the user's folders last for the whole suite.
 */
export function inBothThemes(
  suite: string,
  tests: (theme: 'light' | 'dark', session: () => HostSession) => void,
): void {
  let platform: PlatformProcess | undefined;
  let user: DesktopUser | undefined;

  before(async () => {
    user = new DesktopUser(suite);
    platform = await startPlatform();
  });

  after(async () => {
    await user?.dispose();
    await platform?.stop();
  });

  for (const theme of ['light', 'dark'] as const) {
    describe(`in the ${theme} theme`, () => {
      let session: HostSession | undefined;

      before(async () => {
        await user!.stop();
        if (theme === 'dark')
          user!.writeStore({ ...user!.readStore(), '@zentrova/theme-preference': 'dark' });
        session = await user!.start();
        if (theme === 'light') await user!.signIn(session);
        await session.waitFor(
          `return document.body.getAttribute('data-theme') === '${theme}' && document.querySelectorAll('[data-testid="catalog-card"]').length > 0;`,
          WAIT_MS,
        );
      });

      tests(theme, () => session!);
    });
  }
}
