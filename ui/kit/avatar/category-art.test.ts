import { describe, expect, it } from 'vitest';
import { categoryIdForName, categoryImageUrl } from './category-art';
import { CATEGORY_KEYWORDS } from './category-keywords';

describe('categoryIdForName', () => {
  it('should pick the category of the longer keyword when a name holds two', () => {
    const table = [
      { keyword: 'report-agent', category: 'Бизнес' },
      { keyword: 'sql-report-agent', category: 'Данные' },
    ] as const;
    expect(categoryIdForName('my-sql-report-agent', table)).toBe('data');
    expect(categoryIdForName('weekly-report-agent', table)).toBe('business');
  });

  it('should match the configured keywords anywhere in the name, in any letter case', () => {
    expect(categoryIdForName('acme-data-analyst-agent')).toBe('data');
    expect(categoryIdForName('presales-agent')).toBe('business');
    expect(categoryIdForName('Team DevOps-Agent v2')).toBe('infrastructure');
    expect(categoryIdForName('code-review')).toBe('development');
  });

  it('should fall back to the chat category', () => {
    expect(categoryIdForName('assistant')).toBe('chat');
    expect(categoryIdForName('')).toBe('chat');
  });

  it('should hold 21 keywords in the five categories', () => {
    const counts = new Map<string, number>();
    for (const { category } of CATEGORY_KEYWORDS) {
      counts.set(category, (counts.get(category) ?? 0) + 1);
    }
    expect(Object.fromEntries(counts)).toEqual({
      Бизнес: 8,
      Интеграции: 5,
      Инфраструктура: 4,
      Данные: 3,
      Разработка: 1,
    });
  });
});

describe('categoryImageUrl', () => {
  it('should place the image under the media location', () => {
    expect(categoryImageUrl('data', 'https://media.example/agents')).toBe(
      'https://media.example/agents/zentrova-media/data.png',
    );
    expect(categoryImageUrl('chat', 'https://media.example/')).toBe(
      'https://media.example/zentrova-media/chat.png',
    );
  });
});
