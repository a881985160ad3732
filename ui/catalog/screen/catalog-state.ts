/**
 * What a tab of the catalog shows, decided from its list query. Kept free of React so that the
 * order of precedence can be read and tested as a table.
 */

/** Items the platform sent without a usable id cannot be opened or launched, so none is shown. */
export function itemsWithIds<Item extends { id?: unknown }>(
  pages: readonly { data: readonly Item[] }[] | undefined,
): (Item & { id: string })[] {
  return (pages ?? []).flatMap((page) =>
    page.data.filter(
      (item): item is Item & { id: string } => typeof item.id === 'string' && item.id !== '',
    ),
  );
}

export type TabContent = 'error' | 'notFound' | 'noData' | 'cards';

export interface TabQueryState {
  isError: boolean;
  isLoading: boolean;
  itemCount: number;
  /** The search text the list was asked for (the debounced one). */
  search: string;
}

/** The error wins over the empty states; an empty list says "nothing found" only for a search. */
export function tabContent({ isError, isLoading, itemCount, search }: TabQueryState): TabContent {
  if (isError) return 'error';
  if (!isLoading && itemCount === 0) return search.trim() === '' ? 'noData' : 'notFound';
  return 'cards';
}
