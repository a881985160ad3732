import type { QueryClient } from '@tanstack/react-query';
import type { PlatformServices } from '../services';
import { MutationKey } from './keys';

export function homePageMutationOptions(services: PlatformServices) {
  return {
    mutationKey: [MutationKey.homePage],
    mutationFn: (signal?: AbortSignal) => services.getHomePage(signal),
  };
}

/**
 * The current project, asked afresh through "console-home-page" for every fetch and every page:
 * the user may switch projects in the console at any time, so it is never cached. A failure
 * fails the fetch that asked, and the fetch's retries ask again.
 */
export async function fetchProjectId(
  queryClient: QueryClient,
  services: PlatformServices,
  signal?: AbortSignal,
): Promise<string> {
  const options = homePageMutationOptions(services);
  // Finished runs are dropped at once: there is one per fetch, and none is read back.
  const mutation = queryClient.getMutationCache().build(queryClient, {
    mutationKey: options.mutationKey,
    mutationFn: () => options.mutationFn(signal),
    gcTime: 0,
  });
  const homePage = await mutation.execute(undefined);
  return homePage.lastProjectId;
}
