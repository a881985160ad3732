import { useEffect, useState } from 'react';
import { Search } from '../../kit';
import { agentText } from '../parts/texts';
import { useDebouncedValue } from './useDebouncedValue';

/** The list is asked for the search text once it has rested this long. */
export const SEARCH_DEBOUNCE_MS = 500;

/**
 * The catalog's search field. It keeps the text it is typed into to itself and hands on only the
 * text that has rested for `SEARCH_DEBOUNCE_MS`, so a keystroke redraws this field alone, not the
 * grid of cards beside it.
 */
export function CatalogSearch({ onSearch }: { onSearch: (search: string) => void }) {
  const [text, setText] = useState('');
  const [focused, setFocused] = useState(false);
  const settled = useDebouncedValue(text, SEARCH_DEBOUNCE_MS);
  useEffect(() => onSearch(settled), [settled, onSearch]);
  return (
    <Search
      shape="pill"
      value={text}
      onValueChange={setText}
      aria-label={agentText('search')}
      placeholder={agentText('search')}
      data-testid="catalog-search"
      onFocus={() => setFocused(true)}
      onBlur={() => setFocused(false)}
      // Narrow at rest, 200 px while in use; reachable by Tab in either state.
      style={{ width: focused || text !== '' ? 200 : 140, maxWidth: 200 }}
    />
  );
}
