import { describe, expect, it } from 'vitest';
import { agentImageUrl, categoryIdForName, categoryImageUrl } from './category-art';
import { CATEGORY_TABLE } from './category-table';

describe('categoryIdForName', () => {
  it.each([
    // A name holding a longer and a shorter identifier takes the longer one's category.
    ['acme-presales-agent', 'business'],
    ['acme-data-analyst-agent', 'data'],
    ['customer-support-agent for sales-agent leads', 'business'],
    ['Team DevOps-Agent v2', 'infrastructure'],
    ['Ассистент · customer-support-agent', 'business'],
    ['code-review-agent', 'development'],
    ['jira-agent', 'integrations'],
    ['assistant', 'chat'],
    ['', 'chat'],
  ])('should give %j the %s art', (name, category) => {
    expect(categoryIdForName(name)).toBe(category);
  });

  it('should try a longer identifier before a shorter one it contains', () => {
    const table = [
      { identifier: 'sql-report-agent', category: 'Данные' },
      { identifier: 'report-agent', category: 'Бизнес' },
    ] as const;
    expect(categoryIdForName('my-sql-report-agent', table)).toBe('data');
    expect(categoryIdForName('weekly-report-agent', table)).toBe('business');
  });

  it('should keep the table longest identifier first, with 21 identifiers in five categories', () => {
    const lengths = CATEGORY_TABLE.map(({ identifier }) => identifier.length);
    expect(lengths).toEqual([...lengths].sort((a, b) => b - a));
    const counts: Record<string, number> = {};
    for (const { category } of CATEGORY_TABLE) counts[category] = (counts[category] ?? 0) + 1;
    expect(counts).toEqual({
      Бизнес: 8,
      Интеграции: 5,
      Инфраструктура: 4,
      Данные: 3,
      Разработка: 1,
    });
  });
});

describe('agent images', () => {
  it('should place the category image under the media location', () => {
    expect(categoryImageUrl('data', 'https://media.example/agents')).toBe(
      'https://media.example/agents/zentrova-media/data.png',
    );
    expect(categoryImageUrl('chat', 'https://media.example/')).toBe(
      'https://media.example/zentrova-media/chat.png',
    );
  });

  it.each([
    ['sql-agent', 'https://cdn.example/logo.png', 'https://cdn.example/logo.png'],
    ['sql-agent', undefined, '/zentrova-media/data.png'],
    ['sql-agent', '  ', '/zentrova-media/data.png'],
    [undefined, undefined, '/zentrova-media/chat.png'],
  ])('should show for %j with logo %j the image ending %j', (name, logo, expected) => {
    expect(agentImageUrl(name, logo).endsWith(expected)).toBe(true);
  });
});
