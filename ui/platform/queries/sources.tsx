/**
 * The queries' data sources as a context of their own, apart from the query hooks: the root layout
 * mounts the provider at start, and the hooks with the queries and mutations behind them load with
 * the screens that use them.
 */
import { useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { PlatformServices } from '../services';
import { emptyLocalAgentRegistry } from '../services/localAgents';
import { emptyLocalChatListing, type PlatformQueryDeps } from './deps';

type Sources = Omit<PlatformQueryDeps, 'queryClient'>;

const PlatformSourcesContext = createContext<Sources | null>(null);

/**
 * Hands the queries their data sources: the platform services (built by the composition root),
 * the local-agent registry and the device chat store. Without the last two the queries list no
 * local agents and no device chats.
 */
export function PlatformSourcesProvider({
  children,
  services,
  localAgents,
  localChats,
}: { services: PlatformServices; children: ReactNode } & Partial<Omit<Sources, 'services'>>) {
  const value = useMemo(
    () => ({
      services,
      localAgents: localAgents ?? emptyLocalAgentRegistry,
      localChats: localChats ?? emptyLocalChatListing,
    }),
    [services, localAgents, localChats],
  );
  return (
    <PlatformSourcesContext.Provider value={value}>{children}</PlatformSourcesContext.Provider>
  );
}

export function usePlatformDeps(): PlatformQueryDeps {
  const queryClient = useQueryClient();
  const sources = useContext(PlatformSourcesContext);
  const deps = useMemo(() => sources && { queryClient, ...sources }, [queryClient, sources]);
  if (!deps) {
    throw new Error(
      'The platform services are missing: render this screen inside the app services provider',
    );
  }
  return deps;
}
