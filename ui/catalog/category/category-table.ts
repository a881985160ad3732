/**
 * Catalog data: the identifiers of the platform's catalog agents and the category each belongs
 * to. An agent's avatar picks its category art by the first identifier its name contains, trying
 * them in this order, so the table is kept longest identifier first ("presales-agent" before
 * "sales-agent"); a test keeps it so. Edit it when the catalog gains agents; the categories are
 * named as the platform names them.
 */
export type CategoryName = 'Бизнес' | 'Интеграции' | 'Инфраструктура' | 'Данные' | 'Разработка';

export interface CategoryRow {
  identifier: string;
  category: CategoryName;
}

export const CATEGORY_TABLE: readonly CategoryRow[] = [
  { identifier: 'customer-support-agent', category: 'Бизнес' },
  { identifier: 'data-analyst-agent', category: 'Данные' },
  { identifier: 'procurement-agent', category: 'Бизнес' },
  { identifier: 'confluence-agent', category: 'Интеграции' },
  { identifier: 'kubernetes-agent', category: 'Инфраструктура' },
  { identifier: 'monitoring-agent', category: 'Инфраструктура' },
  { identifier: 'marketing-agent', category: 'Бизнес' },
  { identifier: 'analytics-agent', category: 'Данные' },
  { identifier: 'cloud-ops-agent', category: 'Инфраструктура' },
  { identifier: 'presales-agent', category: 'Бизнес' },
  { identifier: 'telegram-agent', category: 'Интеграции' },
  { identifier: 'finance-agent', category: 'Бизнес' },
  { identifier: 'bitrix-agent', category: 'Интеграции' },
  { identifier: 'devops-agent', category: 'Инфраструктура' },
  { identifier: 'sales-agent', category: 'Бизнес' },
  { identifier: 'legal-agent', category: 'Бизнес' },
  { identifier: 'email-agent', category: 'Интеграции' },
  { identifier: 'code-review', category: 'Разработка' },
  { identifier: 'jira-agent', category: 'Интеграции' },
  { identifier: 'sql-agent', category: 'Данные' },
  { identifier: 'hr-agent', category: 'Бизнес' },
];
