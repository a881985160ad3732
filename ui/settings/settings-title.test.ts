import { describe, expect, it } from 'vitest';
import { settingsTitleKey } from './settings-title';

describe('settingsTitleKey', () => {
  it.each([
    ['/settings', 'settings.title'],
    ['/settings/', 'settings.title'],
    ['/settings/decoration', 'settings.items.decoration'],
    ['/settings/notifications', 'settings.items.notifications'],
    ['/settings/integrations', 'settings.items.integrations.label'],
    ['/settings/report-problem', 'settings.items.reportProblem'],
    ['/settings/integrations/mcp', undefined],
    ['/settings/constructor', undefined],
    ['/', undefined],
  ])('titles %s', (path, key) => {
    expect(settingsTitleKey(path)).toBe(key);
  });
});
