/**
 * Configuration data: the agent-name keywords of the platform's catalog agents and the category
 * each belongs to. Agent avatars pick their category art by these keywords (see category-art.ts).
 * Edit this table when the catalog gains agents; the categories are named as the platform names
 * them.
 */
export type CategoryName = 'Бизнес' | 'Интеграции' | 'Инфраструктура' | 'Данные' | 'Разработка';

export const CATEGORY_KEYWORDS: readonly { keyword: string; category: CategoryName }[] = [
  { keyword: 'sales-agent', category: 'Бизнес' },
  { keyword: 'presales-agent', category: 'Бизнес' },
  { keyword: 'marketing-agent', category: 'Бизнес' },
  { keyword: 'hr-agent', category: 'Бизнес' },
  { keyword: 'finance-agent', category: 'Бизнес' },
  { keyword: 'legal-agent', category: 'Бизнес' },
  { keyword: 'customer-support-agent', category: 'Бизнес' },
  { keyword: 'procurement-agent', category: 'Бизнес' },
  { keyword: 'jira-agent', category: 'Интеграции' },
  { keyword: 'confluence-agent', category: 'Интеграции' },
  { keyword: 'bitrix-agent', category: 'Интеграции' },
  { keyword: 'telegram-agent', category: 'Интеграции' },
  { keyword: 'email-agent', category: 'Интеграции' },
  { keyword: 'devops-agent', category: 'Инфраструктура' },
  { keyword: 'kubernetes-agent', category: 'Инфраструктура' },
  { keyword: 'monitoring-agent', category: 'Инфраструктура' },
  { keyword: 'cloud-ops-agent', category: 'Инфраструктура' },
  { keyword: 'sql-agent', category: 'Данные' },
  { keyword: 'analytics-agent', category: 'Данные' },
  { keyword: 'data-analyst-agent', category: 'Данные' },
  { keyword: 'code-review', category: 'Разработка' },
];
