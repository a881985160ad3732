import { useRef, type ReactNode, type RefObject } from 'react';
import { translate } from '../../i18n';
import { EmptyPanel } from '../parts/EmptyPanel';
import { CardPlaceholder } from './CardPlaceholder';
import { tabContent } from './catalog-state';
import { usePagingMarker, type PagedList } from './usePagingMarker';

export interface PagedGridProps extends PagedList {
  /** The scrolling area the paging marker is watched in. */
  scrollRoot: RefObject<HTMLElement | null>;
  cards: ReactNode[];
  isError: boolean;
  isLoading: boolean;
  search: string;
  refetch: () => unknown;
}

const PLACEHOLDER_COUNT = 3;

/** A grid of cards with as many 245 px+ columns as fit, its paging marker and its empty states. */
export function PagedGrid({
  scrollRoot,
  cards,
  isError,
  isLoading,
  search,
  refetch,
  ...paging
}: PagedGridProps) {
  const marker = useRef<HTMLDivElement>(null);
  usePagingMarker(scrollRoot, marker, paging);
  const content = tabContent({ isError, isLoading, itemCount: cards.length, search });
  const loadingMore = content === 'cards' && (isLoading || paging.isFetchingNextPage);
  return (
    <>
      <div
        data-testid="catalog-grid"
        style={{
          display: 'grid',
          gridTemplateColumns: 'repeat(auto-fill, minmax(245px, 1fr))',
          gap: 12,
          padding: 16,
        }}
      >
        {content === 'error' && (
          <EmptyPanel
            announce="alert"
            title={translate('catalog.error.title')}
            description={translate('catalog.error.description')}
            action={{ label: translate('catalog.error.button'), onPress: () => void refetch() }}
          />
        )}
        {content === 'notFound' && (
          <EmptyPanel
            announce="status"
            title={translate('catalog.notFound.title')}
            description={translate('catalog.notFound.description')}
          />
        )}
        {content === 'noData' && (
          <EmptyPanel
            announce="status"
            title={translate('catalog.noData.title')}
            description={translate('catalog.noData.description')}
            action={{ label: translate('catalog.noData.button') }}
          />
        )}
        {content === 'cards' && cards}
        {loadingMore &&
          Array.from({ length: PLACEHOLDER_COUNT }, (_, index) => <CardPlaceholder key={index} />)}
      </div>
      <div ref={marker} data-testid="catalog-paging-marker" style={{ height: 1 }} />
    </>
  );
}
