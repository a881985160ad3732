/**
 * Cards per page of the catalog's two tabs. Kept apart from the screen, so that others can read
 * the catalog's first page with its own parameters (and share its cache entry) without loading it.
 */
export const CATALOG_PAGE_SIZE = 12;
