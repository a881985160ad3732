import type { RefObject } from 'react';
import type { InfiniteData, UseInfiniteQueryResult } from '@tanstack/react-query';
import { useNavigate } from 'react-router';
import { translate } from '../../i18n';
import { useCatalogAgents, useUserAgents } from '../../platform/queries';
import type { CatalogListItem } from '../../platform/records/marketplace';
import { agentChatPath } from '../routes';
import { AgentCard, type AgentCardProps } from './AgentCard';
import { itemsWithIds } from './catalog-state';
import { CATALOG_PAGE_SIZE } from './page-size';
import { PagedGrid } from './PagedGrid';

interface TabProps {
  search: string;
  scrollRoot: RefObject<HTMLElement | null>;
}

/** A tab's grid of one card per listed item that has an id, with its paging and empty states. */
function CardGrid<Item extends { id?: unknown }>({
  search,
  scrollRoot,
  query,
  card,
}: TabProps & {
  query: UseInfiniteQueryResult<InfiniteData<{ data: readonly Item[] }>>;
  card: (item: Item & { id: string }) => AgentCardProps;
}) {
  const cards = itemsWithIds(query.data?.pages).map((item) => (
    <AgentCard key={item.id} {...card(item)} />
  ));
  return (
    <PagedGrid
      scrollRoot={scrollRoot}
      cards={cards}
      isError={query.isError}
      isLoading={query.isLoading}
      search={search}
      refetch={query.refetch}
      hasNextPage={query.hasNextPage}
      isFetchingNextPage={query.isFetchingNextPage}
      fetchNextPage={query.fetchNextPage}
    />
  );
}

/** "My agents": the user's agents; "Chat" opens the agent's page. */
export function UserAgentsTab(props: TabProps) {
  const navigate = useNavigate();
  const query = useUserAgents({ limit: CATALOG_PAGE_SIZE, offset: 0, search: props.search });
  return (
    <CardGrid
      {...props}
      query={query}
      card={(agent) => ({
        title: agent.name ?? '',
        description: agent.description ?? '',
        artName: agent.name ?? '',
        actionLabel: translate('catalog.actions.chat.mac'),
        onAction: () => void navigate(agentChatPath(agent.id)),
      })}
    />
  );
}

/** "Agents catalog": predefined agents; "Launch" opens the connection dialog. */
export function CatalogAgentsTab({
  onLaunch,
  ...props
}: TabProps & { onLaunch: (item: CatalogListItem & { id: string }) => void }) {
  const query = useCatalogAgents({ limit: CATALOG_PAGE_SIZE, offset: 0, search: props.search });
  return (
    <CardGrid
      {...props}
      query={query}
      card={(item) => ({
        title: item.labelName || item.name || '',
        description: item.previewDescription ?? '',
        artName: item.name ?? '',
        logoUrl: item.zentrovaLogoUri,
        actionLabel: translate('catalog.actions.launch.mac'),
        onAction: () => onLaunch(item),
      })}
    />
  );
}
