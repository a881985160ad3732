/**
 * The chat search's data while the dialog is visible: the platform's chats and, inside the desktop
 * host, the device chats for the typed text, requested at once on each change. While the answer
 * for a new text is on its way, the previous answer is shown narrowed to the new text.
 */
import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { currentLanguage, dateLocaleFor, translate } from '../../i18n';
import { allLocalChatsQuery, allSessionsQuery, usePlatformDeps } from '../../platform/queries';
import {
  buildResultRows,
  filterResultRows,
  groupResultRows,
  type ResultSection,
  type SearchableLocalChat,
  type SearchableSession,
} from './search-results';

export interface SearchResults {
  sections: ResultSection[];
  loading: boolean;
}

export function useSearchResults(
  search: string,
  visible: boolean,
  inDesktopHost: boolean,
): SearchResults {
  const deps = usePlatformDeps();
  const sessions = useQuery({
    ...allSessionsQuery(deps, search, { enabled: visible }),
    placeholderData: keepPreviousData,
  });
  const localChats = useQuery({
    ...allLocalChatsQuery(deps, search, { enabled: visible && inDesktopHost }),
    placeholderData: keepPreviousData,
  });
  const sessionItems = sessions.data?.items;
  const localItems = localChats.data?.items;
  const rows = useMemo(
    () =>
      buildResultRows(
        (localItems ?? []) as readonly SearchableLocalChat[],
        (sessionItems ?? []) as readonly SearchableSession[],
      ),
    [localItems, sessionItems],
  );
  const stale = sessions.isPlaceholderData || localChats.isPlaceholderData;
  const language = currentLanguage();
  const sections = useMemo(
    () =>
      groupResultRows(stale ? filterResultRows(rows, search) : rows, new Date(), {
        today: translate('searchChats.sections.today'),
        yesterday: translate('searchChats.sections.yesterday'),
        unknownDate: translate('searchChats.sections.unknownDate'),
        locale: dateLocaleFor(language),
      }),
    [rows, search, stale, language],
  );
  return { sections, loading: sessions.isFetching || localChats.isFetching };
}
