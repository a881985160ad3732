/**
 * The next page of a list that pages by offset: the number of items loaded so far over all pages,
 * as long as that differs from the last page's `total`. Paging also ends when the last page
 * brought nothing new (empty, or only items already loaded): asking for the same offset again
 * would loop forever on a platform whose count and pages disagree.
 */
export function nextPageOffset<Page extends { total: number }>(
  pages: readonly Page[],
  itemsOf: (page: Page) => readonly unknown[],
): number | undefined {
  const last = pages[pages.length - 1];
  if (!last) return 0;
  const loaded = pages.reduce((count, page) => count + itemsOf(page).length, 0);
  if (loaded === last.total) return undefined;
  const earlierIds = new Set(pages.slice(0, -1).flatMap((page) => itemsOf(page).map(idOf)));
  const broughtNew = itemsOf(last).some((item) => {
    const id = idOf(item);
    return id === undefined || !earlierIds.has(id);
  });
  return broughtNew ? loaded : undefined;
}

function idOf(item: unknown): string | undefined {
  const id = (item as { id?: unknown } | null)?.id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}
