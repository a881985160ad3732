import type { RefObject } from 'react';
import { useNavigate } from 'react-router';
import { translate } from '../../i18n';
import { useCatalogAgents, useUserAgents } from '../../platform/queries';
import type { CatalogListItem } from '../../platform/records/marketplace';
import { agentChatPath } from '../routes';
import { AgentCard } from './AgentCard';
import { itemsWithIds } from './catalog-state';
import { PagedGrid } from './PagedGrid';

export const CATALOG_PAGE_SIZE = 12;

interface TabProps {
  search: string;
  scrollRoot: RefObject<HTMLElement | null>;
}

/** "My agents": the user's agents; "Chat" opens the agent's page. */
export function UserAgentsTab({ search, scrollRoot }: TabProps) {
  const navigate = useNavigate();
  const query = useUserAgents({ limit: CATALOG_PAGE_SIZE, offset: 0, search });
  const cards = itemsWithIds(query.data?.pages).map((agent) => (
    <AgentCard
      key={agent.id}
      title={agent.name ?? ''}
      description={agent.description ?? ''}
      artName={agent.name ?? ''}
      actionLabel={translate('catalog.actions.chat.mac')}
      onAction={() => void navigate(agentChatPath(agent.id))}
    />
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

/** "Agents catalog": predefined agents; "Launch" opens the connection dialog. */
export function CatalogAgentsTab({
  search,
  scrollRoot,
  onLaunch,
}: TabProps & { onLaunch: (item: CatalogListItem & { id: string }) => void }) {
  const query = useCatalogAgents({ limit: CATALOG_PAGE_SIZE, offset: 0, search });
  const cards = itemsWithIds(query.data?.pages).map((item) => (
    <AgentCard
      key={item.id}
      title={item.labelName || item.name || ''}
      description={item.previewDescription ?? ''}
      artName={item.name ?? ''}
      logoUrl={item.zentrovaLogoUri}
      actionLabel={translate('catalog.actions.launch.mac')}
      onAction={() => onLaunch(item)}
    />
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
