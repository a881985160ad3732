import { BUILD_PROFILE } from '../../config/profile';
import { CATEGORY_TABLE, type CategoryName, type CategoryRow } from './category-table';

export type CategoryId =
  'business' | 'data' | 'integrations' | 'infrastructure' | 'development' | 'chat';

const CATEGORY_IDS: Record<CategoryName, CategoryId> = {
  Бизнес: 'business',
  Данные: 'data',
  Интеграции: 'integrations',
  Инфраструктура: 'infrastructure',
  Разработка: 'development',
};

/**
 * The category of an agent by its name: the first identifier of the table (kept longest first)
 * that the name contains, in any letter case; "chat" when none does.
 */
export function categoryIdForName(
  name: string,
  table: readonly CategoryRow[] = CATEGORY_TABLE,
): CategoryId {
  const haystack = name.toLowerCase();
  const match = table.find(({ identifier }) => haystack.includes(identifier.toLowerCase()));
  return match ? CATEGORY_IDS[match.category] : 'chat';
}

/** The category image of a category id under the media location. */
export function categoryImageUrl(
  categoryId: CategoryId,
  mediaBaseUrl = BUILD_PROFILE.mediaBaseUrl,
): string {
  return `${mediaBaseUrl.replace(/\/+$/, '')}/zentrova-media/${categoryId}.png`;
}

/** What an agent's avatar shows: its own image when it has one, else its category's art. */
export function agentImageUrl(name: string | undefined, ownImageUrl?: string): string {
  const own = ownImageUrl?.trim() ?? '';
  return own !== '' ? own : categoryImageUrl(categoryIdForName(name ?? ''));
}
