/**
 * The data of the sidebar's agent section: the local agents and the user's platform agents, five
 * per page, the platform list asked for only once the local list is done.
 */
import { useCallback } from 'react';
import { useLocalAgents, useUserAgents } from '../../platform/queries';
import { AGENT_PAGE_SIZE, nextAgentPageSource } from './agent-rows';

const PARAMS = { limit: AGENT_PAGE_SIZE, offset: 0 } as const;

export function useAgentSection() {
  const local = useLocalAgents(PARAMS);
  const localDone = !local.hasNextPage && !(local.data === undefined && local.isFetching);
  const platform = useUserAgents({ ...PARAMS, enabled: localDone });

  const localAgents = local.data?.pages.flatMap((page) => page.items) ?? [];
  const platformAgents = platform.data?.pages.flatMap((page) => page.data) ?? [];
  const platformLoading = platform.isLoading || platform.isFetchingNextPage;

  const {
    hasNextPage: localHasNext,
    isFetchingNextPage: localFetching,
    fetchNextPage: fetchLocal,
  } = local;
  const {
    hasNextPage: platformHasNext,
    isFetchingNextPage: platformFetching,
    fetchNextPage: fetchPlatform,
  } = platform;
  /** Called while the end of the section is in view. */
  const loadMore = useCallback(() => {
    const source = nextAgentPageSource(
      { hasNextPage: localHasNext, isFetchingNextPage: localFetching },
      { hasNextPage: platformHasNext, isFetchingNextPage: platformFetching },
    );
    if (source === 'local') void fetchLocal();
    else if (source === 'platform') void fetchPlatform();
  }, [localHasNext, localFetching, platformHasNext, platformFetching, fetchLocal, fetchPlatform]);

  return { localAgents, platformAgents, platformLoading, loadMore };
}
