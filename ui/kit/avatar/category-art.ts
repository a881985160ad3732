import { BUILD_PROFILE } from '../../config/profile';
import { CATEGORY_KEYWORDS, type CategoryName } from './category-keywords';

export type CategoryId =
  'business' | 'data' | 'integrations' | 'infrastructure' | 'development' | 'chat';

const CATEGORY_IDS: Record<CategoryName, CategoryId> = {
  Бизнес: 'business',
  Данные: 'data',
  Интеграции: 'integrations',
  Инфраструктура: 'infrastructure',
  Разработка: 'development',
};

type KeywordTable = readonly { keyword: string; category: CategoryName }[];

function longestFirst(table: KeywordTable): KeywordTable {
  // Array.prototype.sort is stable, so keywords of equal length keep the table's order.
  return [...table].sort((a, b) => b.keyword.length - a.keyword.length);
}

const SORTED_KEYWORDS = longestFirst(CATEGORY_KEYWORDS);

/**
 * The category of an agent by its name: the keywords are tried longest first, so that a name
 * holding "presales-agent" is not taken for "sales-agent"; the first one the name contains (in
 * any letter case) wins. "chat" when none matches.
 */
export function categoryIdForName(name: string, table?: KeywordTable): CategoryId {
  const keywords = table ? longestFirst(table) : SORTED_KEYWORDS;
  const haystack = name.toLowerCase();
  const match = keywords.find(({ keyword }) => haystack.includes(keyword.toLowerCase()));
  return match ? CATEGORY_IDS[match.category] : 'chat';
}

/** The category image of a category id under the media location. */
export function categoryImageUrl(
  categoryId: CategoryId,
  mediaBaseUrl = BUILD_PROFILE.mediaBaseUrl,
): string {
  return `${mediaBaseUrl.replace(/\/+$/, '')}/zentrova-media/${categoryId}.png`;
}
